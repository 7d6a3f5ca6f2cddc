// A gamepad plugged in before the program starts, under SDL's offscreen driver: the program's own
// start (its video, its window, the game's thread, the window's loop) with SDL's virtual joystick.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/game.h"
#include "hosting/trace.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_window.h"
#include "virtual_pad.h"

namespace korvela {
namespace {

using std::chrono::milliseconds;

// The window's and the game's trace lines, taken from both threads.
class Lines {
 public:
  // `on_line` runs for each line as it is written, on the thread that writes it.
  Trace MakeTrace(std::function<void(std::string_view)> on_line = nullptr) {
    return Trace(true, [this, on_line](std::string_view line) {
      {
        std::lock_guard lock(mutex_);
        lines_.emplace_back(line);
      }
      if (on_line) on_line(line);
    });
  }
  // The index of the first line after `from` that holds every one of `parts`, or -1.
  int Find(std::initializer_list<std::string_view> parts, int from = -1) {
    std::lock_guard lock(mutex_);
    for (int i = from + 1; i < static_cast<int>(lines_.size()); ++i) {
      if (std::all_of(parts.begin(), parts.end(), [&](std::string_view part) {
            return lines_[i].find(part) != std::string::npos;
          })) {
        return i;
      }
    }
    return -1;
  }
  std::string All() {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const std::string& line : lines_) all += line + "\n";
    return all;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Waits up to 5 s for `done`; whether it came.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return done();
}

// The pad was there before the program looked: its Start button, pressed the moment the first
// picture is presented (on the window's thread, before its loop has taken a single event),
// reaches the title menu as Enter, which starts a new game.
TEST(PadAtStartTest, PadPluggedInBeforeTheStartPlaysFromTheFirstPicture) {
  // The offscreen window never has the input focus, without which SDL keeps the pads' events
  // from the program.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const SdlVideo video;
  ASSERT_TRUE(video.started()) << video.error();
  // The system has the pad before the program starts its gamepads: its joysticks are up, and
  // the pad is among them.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(AttachStandardPad("virtual pad"));
  ASSERT_NE(pad, nullptr) << SDL_GetError();

  Lines lines;
  bool pressed = false;
  const auto press_at_first_picture = [&](std::string_view line) {
    if (pressed || line.find(" present ") == std::string::npos) return;
    pressed = true;
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
  };
  uint64_t presses = 0;
  int status = -1;
  {
    SdlWindow window(lines.MakeTrace(press_at_first_picture));
    SdlHost host(Pacing::kPaced, lines.MakeTrace());
    std::thread game(
        [&host] { host.RunGameThread([](Host& game_host) { return RunGame(game_host); }); });
    std::string error;
    const bool opened = window.Open({}, error);
    if (!opened) host.RequestClose();
    std::thread player([&] {
      if (opened && WaitFor([&] { return lines.Find({"present "}) >= 0; })) {
        std::this_thread::sleep_for(milliseconds(20));
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_RELEASED);
        WaitFor([&] { return host.Keys().PressCount() > 0 && host.Keys().Size() == 0; });
        // The new game's history screen is drawn and waits.
        std::this_thread::sleep_for(milliseconds(200));
      }
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    });
    if (opened) window.Run(host);
    game.join();
    player.join();
    ASSERT_TRUE(opened) << error;
    presses = host.Keys().PressCount();
    status = host.exit_status();
  }
  SDL_JoystickClose(pad);

  EXPECT_EQ(presses, 1u) << lines.All();
  EXPECT_EQ(status, 0);
  const int first_picture = lines.Find({"present "});
  const int added = lines.Find({"gamepad ", " added"});
  ASSERT_GE(first_picture, 0) << lines.All();
  ASSERT_GE(added, 0) << "the pad never came\n" << lines.All();
  // The pad's Enter (13, scan code 28), and after it a copy: the history screen.
  const int enter = lines.Find({"key 13 28 kept"}, added);
  ASSERT_GE(enter, 0) << lines.All();
  EXPECT_GE(lines.Find({"present "}, enter), 0) << lines.All();
}

}  // namespace
}  // namespace korvela
