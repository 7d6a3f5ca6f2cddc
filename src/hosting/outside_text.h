// Text that comes from outside the program, made safe to write to a terminal.
#pragma once

#include <string>
#include <string_view>

namespace korvela {

// `text` with every byte but printable ASCII written as \xNN (two upper-case hex digits): the
// control characters of both sets (an 8-bit terminal takes 0x80 to 0x9F as controls, raw or in
// their UTF-8 form), DEL, line ends and the rest alike. So a text from outside (an argument, an
// environment variable through a library's error, a device's name) stays on its one line and can
// neither move the terminal's cursor, change its colours nor set its title.
std::string PrintableText(std::string_view text);

}  // namespace korvela
