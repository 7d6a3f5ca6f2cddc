// The command line: the options the program starts with, or the help, the version or an error.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace korvela {

// The window's size is a whole multiple of the screen's 640 x 480, from 1 to 8 times.
constexpr int kMinScale = 1;
constexpr int kMaxScale = 8;

// The exit status of a command line the program cannot run with.
constexpr int kUsageStatus = 2;

// How the program starts.
struct Options {
  // --fullscreen and --window: of the two, the one given last wins. Either of them wins over the
  // window's kept settings for the run, as --scale and --scaling do: the `_given` flags say which
  // were given.
  bool fullscreen = false;
  bool fullscreen_given = false;
  // --scale N: the window opens at scale x 640 by scale x 480.
  int scale = 1;
  // Whether --scale was given: without it, a display that Windows scales opens the window at
  // the display's own scaling.
  bool scale_given = false;
  // --scaling integer: the picture grows by whole multiples only, with black bars around it;
  // --scaling sharp, the default, fills the window's 4:3.
  bool integer_scaling = false;
  bool scaling_given = false;
  // --unpaced clears it: the game's passes then run back to back.
  bool paced = true;
  // --no-save clears it: then nothing is read or written, neither the explorer's place nor the
  // window's settings, F12 keeps no picture, and no file or folder is touched.
  bool keep_files = true;
};

enum class CommandAction {
  kRun,      // start the game with `options`
  kHelp,     // print `text` on standard output, exit with `status` 0
  kVersion,  // print `text` on standard output, exit with `status` 0
  kError,    // print `text` on standard error, exit with `status` kUsageStatus
};

struct CommandLine {
  CommandAction action = CommandAction::kRun;
  Options options;
  // The text to print for every action but kRun; it ends with a line break. An error is one
  // line naming the problem and pointing to --help.
  std::string text;
  int status = 0;
};

// Reads the arguments after the program's name. -h and --help win wherever they stand (but after
// "--" or as the value of --scale), as in GNU programs; without them the arguments are read left
// to right, and the first version or error met decides.
CommandLine ParseCommandLine(std::span<const std::string_view> args);
// The same for main's own arguments (argv[0] is the program's name and is skipped).
CommandLine ParseCommandLine(int argc, const char* const argv[]);

// "korvela X.Y.Z" and a line break.
std::string VersionText();
std::string HelpText();

}  // namespace korvela
