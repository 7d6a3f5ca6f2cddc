// The program's entry: the one place that wires the command line, the window, its host and the
// game together. It runs the game on its own thread and returns the game's exit status.
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "app/options.h"
#include "game/game.h"
#include "hosting/pacing.h"
#include "machine/drawing_host.h"
#include "platform/posix/process_start.h"
#include "platform/sdl/kept_file.h"
#include "platform/sdl/picture_saver.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/settings_file.h"
#include "platform/windows/windows_console.h"
#include "view/castle_icon.h"

namespace {

// Exit status when the window cannot be opened at all.
constexpr int kNoWindowStatus = 1;

// Prints the help or the version; a standard output that cannot take it is a failure.
int PrintText(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) return 1;
  return 0;
}

// The files that keep the explorer's place and the window's settings, in the one data folder;
// none with --no-save, which touches no file, or where there is no folder for them (said once).
struct KeptFiles {
  std::unique_ptr<korvela::PlaceFile> place;
  std::unique_ptr<korvela::SettingsFile> settings;
};

KeptFiles OpenKeptFiles(const korvela::Options& options) {
  if (!options.keep_files) return {};
  std::string error;
  const std::string folder = korvela::GameDataFolder(error);
  if (folder.empty()) {
    std::fprintf(stderr,
                 "korvela: no folder to keep the explorer's place and the window's settings in: "
                 "%s; the game plays on without keeping them\n",
                 error.c_str());
    return {};
  }
  return {std::make_unique<korvela::PlaceFile>(folder),
          std::make_unique<korvela::SettingsFile>(folder)};
}

// How the window opens: as the command line asks, and else as the last run left it.
korvela::WindowStart StartOf(const korvela::Options& options, const korvela::WindowSettings& kept) {
  const korvela::Scaling asked =
      options.integer_scaling ? korvela::Scaling::kInteger : korvela::Scaling::kSharp;
  return {.scale = options.scale,
          .scale_given = options.scale_given,
          .scaling = options.scaling_given ? asked : kept.scaling.value_or(asked),
          .fullscreen = options.fullscreen_given ? options.fullscreen
                                                 : kept.fullscreen.value_or(options.fullscreen),
          .largest_scale = korvela::kMaxScale,
          .kept_size = kept.size,
          .kept_position = kept.position};
}

int RunProgram(const korvela::Options& options) {
  korvela::SdlWindow window;
  // Paced, the default, the game rests while nothing it draws could reach the screen; unpaced,
  // its passes run back to back, as the benchmarks of the passes measure them.
  korvela::SdlHost host(options.paced ? korvela::Pacing::kPaced : korvela::Pacing::kUnpaced,
                        window.trace());
  // Their writers start here, before the window's thread lets the ending signals in.
  const KeptFiles files = OpenKeptFiles(options);
  host.KeepPlacesIn(files.place.get(),
                    files.place ? files.place->Read(korvela::CanContinueAt) : std::nullopt);
  const korvela::WindowSettings kept =
      files.settings ? files.settings->Read() : korvela::WindowSettings{};
  window.KeepSettingsIn(files.settings.get());
  // F12's pictures have a writer of their own, started here too; with --no-save a press only
  // says that nothing is kept.
  korvela::PictureSaver pictures(options.keep_files);
  window.SavePicturesWith(&pictures);
  // The game starts before the window opens: it draws its first picture while the window and
  // its renderer are made, which takes the longest part of the start, and the window's first
  // present shows that picture. The game thread is gone before anything of the window is torn
  // down: the window runs until it has ended, so the join below never waits long.
  std::thread game([&host] {
    host.RunGameThread([](korvela::Host& game_host) { return korvela::RunGame(game_host); });
  });
  std::string error;
  if (!window.Open(StartOf(options, kept), error)) {
    std::fprintf(stderr, "korvela: cannot open the window: %s\n", error.c_str());
    host.RequestClose();
    game.join();
    return kNoWindowStatus;
  }
  if (files.settings) {
    files.settings->Opened(window.settings(), {.fullscreen = options.fullscreen_given,
                                               .size = options.scale_given,
                                               .scaling = options.scaling_given});
  }
  korvela::DrawingOnlyHost icon_host;
  const korvela::IconPixels icon = korvela::CastleIcon(icon_host);
  window.SetIcon(icon.data(), korvela::kIconSize);
  // The program is its window from here on.
  korvela::ReleaseStartingConsole();

  // SIGINT, SIGTERM and SIGHUP end the game like a close, whenever since the start they came:
  // the window's thread alone takes them, from here on.
  korvela::TakeEndingSignalsOnThisThread();
  window.Run(host, korvela::EndingSignalCame);
  game.join();
  // However the game ended, its last step and the window as the player left it are kept before
  // the program goes.
  if (files.place) files.place->Finish();
  if (files.settings) {
    files.settings->Keep(window.settings());
    files.settings->Finish();
  }
  pictures.Finish();
  return host.exit_status();
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before anything else: standard streams that exist, and the signals that end the game.
  korvela::PrepareProcess();
  // The command line is read before the video starts: the help, the version and a mistake in
  // the command line need no display, and no window opens for them.
  const korvela::CommandLine command = korvela::ParseCommandLine(argc, argv);
  switch (command.action) {
    case korvela::CommandAction::kHelp:
    case korvela::CommandAction::kVersion:
      return PrintText(command.text) == 0 ? command.status : 1;
    case korvela::CommandAction::kError:
      std::fputs(command.text.c_str(), stderr);
      return command.status;
    case korvela::CommandAction::kRun:
      break;
  }
  const korvela::SdlVideo video;
  if (!video.started()) {
    std::fprintf(stderr, "korvela: %s\n", video.error().c_str());
    return kNoWindowStatus;
  }
  // The window and everything in it are gone before the video ends.
  return RunProgram(command.options);
}
