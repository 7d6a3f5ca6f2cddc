// The command line's parser, its help and its version text.
#include "app/options.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/version.h"

namespace korvela {
namespace {

// An argument quoted for an error line. Every byte but printable ASCII is written as \xNN: the
// control characters of both sets (an 8-bit terminal takes 0x80 to 0x9F as controls, raw or in
// their UTF-8 form), DEL and the rest alike, so that the line stays one line and no argument can
// move the terminal's cursor, change its colours or set its title.
std::string Quoted(std::string_view argument) {
  std::string quoted = "'";
  for (const char c : argument) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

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
         "  --unpaced      run the game's passes back to back, keeping a core busy\n"
         "  -h, --help     print this help and exit\n"
         "  --version      print the version and exit\n"
         "\n"
         "Of --fullscreen and --window, the one given last wins.\n"
         "Exit status: 0 when the game ends in order or its window is closed, 9 when the\n"
         "error report is answered No, 1 when the window cannot be opened, 2 for a command\n"
         "line the game does not understand.\n";
}

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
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
                         name == "--fullscreen" || name == "--window" || name == "--unpaced";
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
    if (name == "--fullscreen") {
      result.options.fullscreen = true;
    } else if (name == "--window") {
      result.options.fullscreen = false;
    } else if (name == "--unpaced") {
      result.options.paced = false;
    } else if (name == "--scale") {
      if (!value) {
        if (i + 1 == args.size()) return Error("--scale needs a number from 1 to 8");
        value = args[++i];
      }
      const std::optional<int> scale = ReadScale(*value);
      if (!scale) return Error("--scale takes a whole number from 1 to 8, not " + Quoted(*value));
      result.options.scale = *scale;
    } else {
      return Error("unknown option " + Quoted(arg));
    }
  }
  return result;
}

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

}  // namespace korvela
