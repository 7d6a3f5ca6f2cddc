// korvela_render: plays the real game headlessly from a key script and saves the final picture.
//
//   korvela_render OUT.png TOKEN...
//
// Tokens run in order: Up Down Left Right Enter Escape Space, or one letter or digit, type that
// key; "shift" presses a lone Shift; "polls:N" holds the rest until N more key polls; "inwait"
// holds the rest until the game waits for a key; "at:N" holds the rest until the game's N-th
// checkpoint (a service call) since its start; "kept:CELL" starts the game with that place kept
// from an earlier run, for "Continue a game". When the script is used up the window closes at
// the game's next checkpoint, and the picture of that moment is written.
#include <cctype>
#include <charconv>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "game/game.h"
#include "hosting/pc_keyboard.h"
#include "hosting/scripted_host.h"
#include "tools/image_files.h"

namespace korvela {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The key of a token, with the codes the window would give it.
std::optional<Key> NamedKey(std::string_view token) {
  static constexpr std::string_view kNames[] = {"Up",    "Down",   "Left", "Right",
                                                "Enter", "Escape", "Space"};
  for (std::string_view name : kNames) {
    if (SameName(token, name)) return PcKeyCodes(name, {});
  }
  if (token.size() != 1) return std::nullopt;
  const unsigned char c = static_cast<unsigned char>(token[0]);
  // A capital letter is the same key with Shift held: the same scan code, the capital character.
  if (std::isalpha(c)) {
    const char letter = static_cast<char>(std::tolower(c));
    return PcKeyCodes(std::string_view(&letter, 1), {.shift = std::isupper(c) != 0});
  }
  if (std::isdigit(c)) return PcKeyCodes(token, {});
  return std::nullopt;
}

// A whole number written in decimal digits and nothing else.
std::optional<uint64_t> Count(std::string_view digits) {
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return value;
}

// Adds one token to the script; false when the token means nothing.
bool AddToken(ScriptedHost& host, std::string_view token) {
  if (const std::optional<Key> key = NamedKey(token)) {
    host.Type(*key);
    return true;
  }
  if (token == "shift") {
    host.PressShift();
    return true;
  }
  if (token == "inwait") {
    host.InWait();
    return true;
  }
  constexpr std::string_view kPolls = "polls:";
  constexpr std::string_view kAt = "at:";
  constexpr std::string_view kKept = "kept:";
  if (token.substr(0, kPolls.size()) == kPolls) {
    const std::optional<uint64_t> count = Count(token.substr(kPolls.size()));
    if (!count || *count > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
    host.AfterPolls(static_cast<int>(*count));
    return true;
  }
  if (token.substr(0, kAt.size()) == kAt) {
    const std::optional<uint64_t> number = Count(token.substr(kAt.size()));
    if (!number) return false;
    host.AtCheckpoint(*number);
    return true;
  }
  if (token.substr(0, kKept.size()) == kKept) {
    const std::optional<uint64_t> cell = Count(token.substr(kKept.size()));
    if (!cell || *cell > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
    host.KeepPlacesInMemory(static_cast<int>(*cell));
    return true;
  }
  return false;
}

int Main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: korvela_render OUT.png [TOKEN...]\n"
                 "tokens: Up Down Left Right Enter Escape Space, a letter or digit, shift,\n"
                 "        polls:N, inwait, at:N, kept:CELL\n";
    return 2;
  }
  ScriptedHost host;
  for (int i = 2; i < argc; ++i) {
    if (!AddToken(host, argv[i])) {
      std::cerr << "korvela_render: unknown token \"" << argv[i] << "\"\n";
      return 2;
    }
  }
  // The services outlive the run, so the picture is still there once the game has closed.
  ScreenServices services(host);
  const int status = RunGame(services);
  if (!WritePng(argv[1], services.picture())) {
    std::cerr << "korvela_render: cannot write " << argv[1] << "\n";
    return 1;
  }
  if (host.ran_dry()) {
    std::cerr << "korvela_render: the game waited for a key the script could not give; the "
                 "picture is the one of that wait\n";
  }
  std::cerr << "korvela_render: game ended with status " << status << " after " << host.polls()
            << " key polls\n";
  return 0;
}

}  // namespace
}  // namespace korvela

int main(int argc, char** argv) { return korvela::Main(argc, argv); }
