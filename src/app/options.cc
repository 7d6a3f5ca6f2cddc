// The command line's parser, its help and its version text.
#include "app/options.h"

#include <charconv>
#include <optional>
#include <vector>

#include "app/version.h"
#include "hosting/outside_text.h"

namespace korvela {
namespace {

// An argument quoted for an error line, made printable as every text from outside is.
std::string Quoted(std::string_view argument) { return "'" + PrintableText(argument) + "'"; }

CommandLine Error(const std::string& problem) {
  CommandLine result;
  result.action = CommandAction::kError;
  result.text = "korvela: " + problem + " (try 'korvela --help')\n";
  result.status = kUsageStatus;
  return result;
}

// The scale in `text`, or nothing unless it is written as a whole number from 1 to 8 in plain
// digits (no sign, no spaces, nothing after it).
std::optional<int> ReadScale(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // A number too large for an int is out of range like any other.
  if (error != std::errc() || stop != end) return std::nullopt;
  if (value < kMinScale || value > kMaxScale) return std::nullopt;
  return value;
}

// The options whose value may come as the next argument: that argument is the value, whatever it
// looks like.
constexpr std::string_view kOptionsWithValue[] = {"--scale"};

// Whether -h or --help stands among the arguments as an option: not after "--", nor as the value
// of an option.
bool HelpAsked(std::span<const std::string_view> args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") return false;
    if (arg == "-h" || arg == "--help") return true;
    for (const std::string_view option : kOptionsWithValue) {
      if (arg == option) ++i;
    }
  }
  return false;
}

}  // namespace

std::string VersionText() { return std::string("korvela ") + kKorvelaVersion + "\n"; }

std::string HelpText() {
  return "Usage: korvela [OPTION]...\n"
         "Destiny of Korvela: explore the world of Korvela, one cell at a time.\n"
         "\n"
         "  --fullscreen   start fullscreen (Alt+Enter switches to a window and back)\n"
         "  --window       start in a window (the default)\n"
         "  --scale N      open the window at N x 640 by N x 480, N a whole number from 1\n"
         "                 to 8 (default 1); where the display is smaller, the largest\n"
         "                 scale that fits\n"
         "  --scaling MODE\n"
         "                 how the picture fills the window and the screen: 'sharp' (the\n"
         "                 default) as large as 4:3 allows, every pixel the same size and\n"
         "                 only the edges of the pixels smoothed; 'integer' by whole\n"
         "                 multiples only, with black bars around it\n"
         "  --unpaced      run the game's passes back to back, keeping a core busy\n"
         "  --no-save      read and write nothing: neither the explorer's kept place, so\n"
         "                 that \"Continue a game\" does nothing, nor the window's kept\n"
         "                 settings; F12 keeps no picture\n"
         "  -h, --help     print this help and exit\n"
         "  --version      print the version and exit\n"
         "\n"
         "Of --fullscreen and --window, the one given last wins.\n"
         "\"Continue a game\" goes back to where the explorer last stood; with nothing kept\n"
         "it does nothing. The place is kept in korvela/place.txt in $XDG_DATA_HOME\n"
         "(~/.local/share without it), or in %APPDATA% on Windows, and beside it, in\n"
         "settings.txt, the window as it was left: fullscreen or not, its size and place,\n"
         "the scaling. The options above win over those for the run.\n"
         "F12 keeps the picture shown as a PNG in Korvela/ in the pictures folder\n"
         "(XDG_PICTURES_DIR, else ~/Pictures; on Windows the Pictures folder).\n"
         "Exit status: 0 when the game ends in order or its window is closed, 9 when the\n"
         "error report is answered No, 1 when the window cannot be opened, 2 for a command\n"
         "line the game does not understand.\n";
}

namespace {

// A flag that sets an option; whether `name` is one.
bool SetFlag(std::string_view name, Options& options) {
  if (name == "--fullscreen" || name == "--window") {
    options.fullscreen = name == "--fullscreen";
    options.fullscreen_given = true;
  } else if (name == "--unpaced") {
    options.paced = false;
  } else if (name == "--no-save") {
    options.keep_files = false;
  } else {
    return false;
  }
  return true;
}

// An option's value: the one after its '=', or else the next argument, which it then takes;
// none at the end of the arguments.
std::optional<std::string_view> TakeValue(std::optional<std::string_view> value,
                                          std::span<const std::string_view> args, size_t& i) {
  if (value) return value;
  if (i + 1 == args.size()) return std::nullopt;
  return args[++i];
}

// Sets --scale or --scaling from its value; the mistake, if any, or else an empty text.
std::string ReadValuedOption(std::string_view name, std::optional<std::string_view> value,
                             Options& options) {
  if (name == "--scale") {
    if (!value) return "--scale needs a number from 1 to 8";
    const std::optional<int> scale = ReadScale(*value);
    if (!scale) return "--scale takes a whole number from 1 to 8, not " + Quoted(*value);
    options.scale = *scale;
    options.scale_given = true;
    return {};
  }
  if (!value) return "--scaling needs 'sharp' or 'integer'";
  if (*value != "sharp" && *value != "integer") {
    return "--scaling takes 'sharp' or 'integer', not " + Quoted(*value);
  }
  options.integer_scaling = *value == "integer";
  options.scaling_given = true;
  return {};
}

// The arguments read left to right: the first version or error met decides.
CommandLine ReadInOrder(std::span<const std::string_view> args) {
  CommandLine result;
  bool options_ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      return Error("unexpected argument " + Quoted(arg));
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // A long option may carry its value after '=': --scale=2.
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const size_t equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    const bool is_flag = name == "-h" || name == "--help" || name == "--version" ||
                         name == "--fullscreen" || name == "--window" || name == "--unpaced" ||
                         name == "--no-save";
    if (is_flag && value) return Error(std::string(name) + " takes no value");

    if (name == "-h" || name == "--help") {
      result.action = CommandAction::kHelp;
      result.text = HelpText();
      return result;
    }
    if (name == "--version") {
      result.action = CommandAction::kVersion;
      result.text = VersionText();
      return result;
    }
    if (SetFlag(name, result.options)) continue;
    if (name != "--scale" && name != "--scaling") return Error("unknown option " + Quoted(arg));
    value = TakeValue(value, args, i);
    const std::string mistake = ReadValuedOption(name, value, result.options);
    if (!mistake.empty()) return Error(mistake);
  }
  return result;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  // -h and --help win wherever they stand, as a player who types "korvela --bogus --help" wants
  // the help; without them, the first version or error met decides.
  static constexpr std::string_view kHelpAlone[] = {"--help"};
  return ReadInOrder(HelpAsked(args) ? std::span<const std::string_view>(kHelpAlone) : args);
}

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

}  // namespace korvela
