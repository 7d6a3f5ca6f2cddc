// The window's gamepads under SDL's offscreen driver: SDL's virtual joystick, with the standard
// layout, plugged in and pulled out while the window runs, its controls read as PC keys.
#include "platform/sdl/gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "hosting/key_input.h"
#include "hosting/trace.h"
#include "machine/key_buffer.h"
#include "virtual_pad.h"

namespace korvela {
namespace {

// The codes the issue gives each control.
constexpr Key kUp{0, 72};
constexpr Key kDown{0, 80};
constexpr Key kLeft{0, 75};
constexpr Key kRight{0, 77};
constexpr Key kEnter{13, 28};
constexpr Key kEscape{27, 1};
constexpr Key kSpace{32, 57};

// The stick's axes run from -32768 to 32767: a little past half, and a little short of it.
constexpr Sint16 kPastHalf = 18000;
constexpr Sint16 kShortOfHalf = 14000;

class GamepadTest : public testing::Test {
 protected:
  void SetUp() override {
    // No X server: the offscreen driver has a real window, as the program does. Its window never
    // gets the input focus, and SDL keeps a pad's events from a program whose windows have none,
    // so they are let through here as they are for a focused window.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("Untitled", 0, 0, 640, 480, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    Pump();
  }
  void TearDown() override {
    for (SDL_Joystick* joystick : joysticks_) SDL_JoystickClose(joystick);
    pads_.reset();
    SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  // Plugs in a virtual pad with every button and axis of the standard layout.
  SDL_Joystick* Plug(const char* name = "virtual pad") {
    const int index = AttachStandardPad(name);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    EXPECT_NE(joystick, nullptr) << SDL_GetError();
    joysticks_.push_back(joystick);
    Pump();
    return joystick;
  }
  void Unplug(SDL_Joystick* joystick) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    std::erase(joysticks_, joystick);
    SDL_JoystickClose(joystick);
    int index = 0;
    while (index < SDL_NumJoysticks() && SDL_JoystickGetDeviceInstanceID(index) != id) ++index;
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    Pump();
  }
  void Button(SDL_Joystick* joystick, SDL_GameControllerButton button, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED), 0);
    Pump();
  }
  void Tap(SDL_Joystick* joystick, SDL_GameControllerButton button) {
    Button(joystick, button, true);
    Button(joystick, button, false);
  }
  void Stick(SDL_Joystick* joystick, Sint16 x, Sint16 y) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, x), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, y), 0);
    Pump();
  }

  // Hands every event SDL has to the gamepads, as the window does, at the test's own clock.
  void Pump() {
    SDL_Event event;
    SDL_PumpEvents();
    while (SDL_PollEvent(&event)) pads_->Handle(event, now_, input_);
  }
  // The clock moves on, and the repeats due by then are pressed, as the window's loop does.
  void Wait(uint64_t ms) {
    now_ += ms;
    input_.PressDue(now_);
  }

  // The keys waiting in the buffer, taken out.
  std::vector<Key> TakeAll() {
    std::vector<Key> taken;
    while (const std::optional<Key> key = keys_.Take()) taken.push_back(*key);
    return taken;
  }

  SDL_Window* window_ = nullptr;
  std::vector<SDL_Joystick*> joysticks_;
  std::vector<std::string> lines_;
  Trace trace_{true, [this](std::string_view line) { lines_.emplace_back(line); }};
  KeyBuffer keys_;
  KeyInput input_{keys_, trace_};
  std::optional<Gamepads> pads_{std::in_place, trace_};
  uint64_t now_ = 1000;
};

TEST_F(GamepadTest, DpadAndButtonsGiveTheArrowsEnterAndEscape) {
  SDL_Joystick* pad = Plug();
  const struct {
    SDL_GameControllerButton button;
    Key key;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, kUp},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kRight},
      {SDL_CONTROLLER_BUTTON_A, kEnter},        {SDL_CONTROLLER_BUTTON_START, kEnter},
      {SDL_CONTROLLER_BUTTON_B, kEscape},       {SDL_CONTROLLER_BUTTON_BACK, kEscape},
  };
  for (const auto& c : cases) {
    Tap(pad, c.button);
    EXPECT_EQ(TakeAll(), std::vector<Key>{c.key}) << "button " << c.button;
  }
}

// Any other button presses Space, a key like any other, so that it goes on wherever a key is
// wanted; each is a key of its own, held or let go apart from the others.
TEST_F(GamepadTest, OtherButtonsPressSpace) {
  SDL_Joystick* pad = Plug();
  Tap(pad, SDL_CONTROLLER_BUTTON_X);
  Tap(pad, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  Tap(pad, SDL_CONTROLLER_BUTTON_GUIDE);
  Button(pad, SDL_CONTROLLER_BUTTON_Y, true);
  Button(pad, SDL_CONTROLLER_BUTTON_LEFTSTICK, true);
  Button(pad, SDL_CONTROLLER_BUTTON_Y, false);
  Button(pad, SDL_CONTROLLER_BUTTON_LEFTSTICK, false);
  EXPECT_EQ(TakeAll(), std::vector<Key>(5, kSpace));
}

TEST_F(GamepadTest, StickPastHalfGivesTheLargerAxisDirection) {
  SDL_Joystick* pad = Plug();
  const struct {
    Sint16 x, y;
    std::optional<Key> key;
  } cases[] = {
      {0, -kPastHalf, kUp},
      {0, kPastHalf, kDown},
      {-kPastHalf, 0, kLeft},
      {kPastHalf, 0, kRight},
      // Diagonals give the larger axis alone.
      {kPastHalf, -32767, kUp},
      {-32768, kPastHalf, kLeft},
      // Short of half is no press at all.
      {kShortOfHalf, kShortOfHalf, std::nullopt},
  };
  for (const auto& c : cases) {
    Stick(pad, c.x, c.y);
    Stick(pad, 0, 0);
    const std::vector<Key> want = c.key ? std::vector<Key>{*c.key} : std::vector<Key>{};
    EXPECT_EQ(TakeAll(), want) << "stick at " << c.x << ", " << c.y;
  }
}

TEST_F(GamepadTest, StickMovingBetweenDirectionsPressesEachOnce) {
  SDL_Joystick* pad = Plug();
  Stick(pad, kPastHalf, 0);
  // Further the same way, and back to just short of half, stays the one press.
  Stick(pad, 32767, 0);
  Stick(pad, kShortOfHalf, 0);
  Stick(pad, kShortOfHalf, kPastHalf);
  Stick(pad, 0, 0);
  EXPECT_EQ(TakeAll(), (std::vector<Key>{kRight, kDown}));
}

// A stick resting at a diagonal, jittering across it by 1.3 % of its travel every 16 ms, is one
// held direction: one press, then the repeat of a held key, 500 ms after it and every 30 ms.
TEST_F(GamepadTest, DiagonalWithJitterStepsAsAHeldKey) {
  SDL_Joystick* pad = Plug();
  constexpr Sint16 kDiagonal = 22937;  // 70 % of the travel
  constexpr Sint16 kJitter = 213;
  std::vector<Key> pressed;
  for (int turn = 0; turn <= 62; ++turn) {
    const Sint16 jitter = turn % 2 == 0 ? kJitter : -kJitter;
    Stick(pad, kDiagonal + jitter, kDiagonal - jitter);
    const std::vector<Key> taken = TakeAll();
    pressed.insert(pressed.end(), taken.begin(), taken.end());
    Wait(16);
  }
  // 992 ms after the press: repeats due at 500, 530, ... 980 ms.
  const size_t repeats = (992 - 500 - KeyInput::kGraceMs) / 30 + 1;
  EXPECT_EQ(pressed, std::vector<Key>(1 + repeats, kRight));
}

// A held direction repeats 500 ms after it went down, then every 30 ms, until it goes up.
TEST_F(GamepadTest, HeldDirectionRepeatsUntilReleased) {
  for (const bool stick : {false, true}) {
    SDL_Joystick* pad = Plug();
    if (stick) {
      Stick(pad, 0, kPastHalf);
    } else {
      Button(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    }
    Wait(499 + KeyInput::kGraceMs);
    EXPECT_EQ(TakeAll().size(), 1u);
    // Due at 500, 530, 560 and 590.
    Wait(91);
    EXPECT_EQ(TakeAll(), std::vector<Key>(4, kDown)) << (stick ? "stick" : "d-pad");
    if (stick) {
      Stick(pad, 0, 0);
    } else {
      Button(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    }
    Wait(1000);
    EXPECT_EQ(keys_.Size(), 0) << (stick ? "stick" : "d-pad") << " repeated after its release";
    Unplug(pad);
  }
}

TEST_F(GamepadTest, AnotherDirectionEndsTheRepeat) {
  SDL_Joystick* pad = Plug();
  Button(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Wait(600);
  TakeAll();
  Stick(pad, 0, -kPastHalf);
  Stick(pad, 0, 0);
  Wait(1000);
  // Left no more: Up, once, and held no longer.
  EXPECT_EQ(TakeAll(), std::vector<Key>{kUp});
}

TEST_F(GamepadTest, PadPulledOutWhileHeldEndsTheRepeat) {
  SDL_Joystick* pad = Plug();
  Button(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Wait(520);
  EXPECT_EQ(TakeAll(), (std::vector<Key>{kRight, kRight}));
  Unplug(pad);
  Wait(2000);
  EXPECT_EQ(keys_.Size(), 0);
  EXPECT_TRUE(std::any_of(lines_.begin(), lines_.end(), [](const std::string& line) {
    return line.ends_with(" removed");
  })) << "the trace says nothing of the pad going";
}

// SDL gives every pad plugged in an id of its own, one more each time; the pads' keys stay apart
// however many came and went before, so one pad letting go of a direction never ends the repeat of
// the same direction held on another.
TEST_F(GamepadTest, PadsPluggedInAfterThousandsKeepKeysOfTheirOwn) {
  SDL_Joystick* first = Plug();
  for (int i = 0; i < 4095; ++i) Unplug(Plug());
  SDL_Joystick* later = Plug();
  ASSERT_EQ(SDL_JoystickInstanceID(later) - SDL_JoystickInstanceID(first), 4096);
  Button(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Button(later, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  Button(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  // The later pad's Right, still held, repeats 500 ms after its press.
  Wait(500 + KeyInput::kGraceMs);
  EXPECT_EQ(TakeAll(), std::vector<Key>(3, kRight));
}

// A pad names itself, and a name may hold a terminal's control codes (set the title, clear the
// screen, the 8-bit CSI) and line ends: the trace writes them as \xNN, on the one line.
TEST_F(GamepadTest, PadNameReachesTheTraceAsPrintableText) {
  Plug("\x1b]0;pad\x07\x1b[2J\x9b\nkey 13 28 kept");
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_TRUE(lines_[0].ends_with(" added: \\x1B]0;pad\\x07\\x1B[2J\\x9B\\x0Akey 13 28 kept"))
      << lines_[0];
  for (const char c : lines_[0]) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 && byte < 0x7F) << "byte " << static_cast<int>(byte);
  }
}

// Pads come and go while the window runs, any number at once, each its own keys.
TEST_F(GamepadTest, PadsPluggedInLaterPlayBesideEachOther) {
  SDL_Joystick* first = Plug();
  Tap(first, SDL_CONTROLLER_BUTTON_A);
  SDL_Joystick* second = Plug();
  Tap(second, SDL_CONTROLLER_BUTTON_DPAD_UP);
  // The first pad's release does not end the second's held direction.
  Button(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  Tap(first, SDL_CONTROLLER_BUTTON_B);
  Unplug(first);
  Wait(500 + KeyInput::kGraceMs);
  EXPECT_EQ(TakeAll(), (std::vector<Key>{kEnter, kUp, kLeft, kEscape}));
  Button(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  // A third pad after one has gone.
  Tap(Plug(), SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(TakeAll(), std::vector<Key>{kEnter});
}

}  // namespace
}  // namespace korvela
