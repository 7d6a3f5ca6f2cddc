// Text from outside made safe for a terminal: printable ASCII as it stands, the rest as \xNN.
#include "hosting/outside_text.h"

namespace korvela {

std::string PrintableText(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string printable;
  printable.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      printable += c;
    } else {
      printable += "\\x";
      printable += kDigits[byte >> 4];
      printable += kDigits[byte & 0xF];
    }
  }
  return printable;
}

}  // namespace korvela
