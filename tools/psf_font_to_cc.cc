// Turns 8 x 16 PSF (version 1) console fonts with a Unicode table into the code page 437 glyph
// table of the text grid.
//
// Build and run from the project's root (the fonts come from Debian's console-setup-linux):
//   g++ -std=c++20 -O2 -o /tmp/psf_font_to_cc tools/psf_font_to_cc.cc -lz
//   f=/usr/share/consolefonts
//   /tmp/psf_font_to_cc $f/Uni2-VGA16.psf.gz $f/FullCyrSlav-VGA16.psf.gz >src/machine/font_8x16.cc
//
// The first font gives every glyph it has drawn for a code's character; the others, in the order
// given, fill in the rest. Each code's glyph is found through the fonts' Unicode tables, since a
// PSF font keeps its glyphs in an order of its own. The printable ASCII glyphs all come from the
// first font, two of them corrected below; the block elements that the fonts lack or draw short
// are drawn here from their definition, and code 0 stays blank. Every line of the output names
// where its glyph came from.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 16;
using Glyph = std::array<uint8_t, kRows>;

// The Unicode character of each code of code page 437, from the code page's definition: the
// pictures IBM gave the control codes 1 to 31 and 127, ASCII, and the accented letters, box
// drawing, block elements, Greek and mathematical signs of the upper half. Code 0 has no picture.
constexpr std::array<char32_t, 256> kCodePage437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 0x08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 0x58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 0x78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 0xE8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

// The pointers of codes 16 and 17 are the same shapes as Unicode's black triangles, and fonts
// that lack the pointers' own characters often have the triangles: each is the next choice.
std::optional<char32_t> SecondChoice(char32_t character) {
  if (character == 0x25BA) return 0x25B6;
  if (character == 0x25C4) return 0x25C0;
  return std::nullopt;
}

// IBM's shapes of the two printable ASCII glyphs in which the first font differs from IBM's VGA
// font: the apostrophe's foot leans left, and the vertical bar is broken in its seventh row.
struct Correction {
  int code;
  Glyph rows;
};
constexpr std::array<Correction, 2> kCorrections = {{
    {0x27,
     {0x00, 0x30, 0x30, 0x30, 0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00}},
    {0x7C,
     {0x00, 0x00, 0x18, 0x18, 0x18, 0x18, 0x00, 0x18, 0x18, 0x18, 0x18, 0x18, 0x00, 0x00, 0x00,
      0x00}},
}};

// The halves of the cell, drawn from their definition: each is one row byte in rows 0 to 7 and
// another in rows 8 to 15, so the upper and lower halves are eight rows each and the left and
// right halves four columns each. (The fonts that have the upper half draw it a row short.)
struct Half {
  int code;
  uint8_t upper_rows;
  uint8_t lower_rows;
};
constexpr std::array<Half, 4> kHalves = {{
    {0xDC, 0x00, 0xFF},  // lower half
    {0xDD, 0xF0, 0xF0},  // left half
    {0xDE, 0x0F, 0x0F},  // right half
    {0xDF, 0xFF, 0x00},  // upper half
}};

struct Font {
  std::string name;  // the file's name without its folder and its .psf or .psf.gz
  std::vector<Glyph> glyphs;
  std::map<char32_t, int> glyph_of;  // the glyph drawn for each Unicode character
};

std::string FontName(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  for (const std::string suffix : {".gz", ".psf"}) {
    if (name.size() > suffix.size() && name.ends_with(suffix)) {
      name.resize(name.size() - suffix.size());
    }
  }
  return name;
}

// Reads a PSF version 1 font of 8 x 16 glyphs with its Unicode table, compressed or not.
std::optional<Font> ReadFont(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "psf_font_to_cc: cannot open %s\n", path.c_str());
    return std::nullopt;
  }
  std::vector<uint8_t> data;
  std::array<uint8_t, 4096> chunk;
  int got;
  while ((got = gzread(file, chunk.data(), chunk.size())) > 0) {
    data.insert(data.end(), chunk.begin(), chunk.begin() + got);
  }
  gzclose(file);
  constexpr size_t kHeader = 4;
  constexpr uint8_t kMode512 = 0x01;
  constexpr uint8_t kModeHasTable = 0x02 | 0x04;
  if (got < 0 || data.size() < kHeader || data[0] != 0x36 || data[1] != 0x04 || data[3] != kRows ||
      (data[2] & kModeHasTable) == 0) {
    std::fprintf(stderr, "psf_font_to_cc: %s is not an 8 x 16 PSF version 1 font with a table\n",
                 path.c_str());
    return std::nullopt;
  }
  Font font{FontName(path), {}, {}};
  const size_t count = (data[2] & kMode512) != 0 ? 512 : 256;
  if (data.size() < kHeader + count * kRows) {
    std::fprintf(stderr, "psf_font_to_cc: %s ends inside its glyphs\n", path.c_str());
    return std::nullopt;
  }
  font.glyphs.resize(count);
  for (size_t glyph = 0; glyph < count; ++glyph) {
    for (int row = 0; row < kRows; ++row) {
      font.glyphs[glyph][row] = data[kHeader + glyph * kRows + row];
    }
  }
  // The table gives each glyph's characters as 16-bit little-endian values, ending in 0xFFFF;
  // after a 0xFFFE come sequences of combining characters, which a code page has no use for. The
  // first character is the one the glyph was drawn for. The others only share it: letters of the
  // same shape in other scripts, but also stand-ins where the font has no glyph of a character's
  // own (a 512-glyph font draws the double lines of box drawing as single ones, and the triangles
  // as arrows). So a glyph is taken for its first character alone.
  size_t at = kHeader + count * kRows;
  for (size_t glyph = 0; glyph < count; ++glyph) {
    bool first = true;
    while (true) {
      if (at + 2 > data.size()) {
        std::fprintf(stderr, "psf_font_to_cc: %s ends inside its Unicode table\n", path.c_str());
        return std::nullopt;
      }
      const char32_t value = data[at] | (data[at + 1] << 8);
      at += 2;
      if (value == 0xFFFF) break;
      if (first && value != 0xFFFE) font.glyph_of.emplace(value, static_cast<int>(glyph));
      first = false;
    }
  }
  return font;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: psf_font_to_cc FONT.psf[.gz] [FONT TO FILL IN FROM ...]\n");
    return 2;
  }
  std::vector<Font> fonts;
  for (int i = 1; i < argc; ++i) {
    std::optional<Font> font = ReadFont(argv[i]);
    if (!font) return 1;
    fonts.push_back(std::move(*font));
  }

  std::array<Glyph, 256> table{};
  std::array<std::string, 256> source;
  std::array<char32_t, 256> character = kCodePage437;  // the character whose glyph was taken
  source[0] = "blank";
  for (int code = 1; code < 256; ++code) {
    // The halves and the dark shade are drawn below.
    if (code == 0xB2 || (code >= 0xDC && code <= 0xDF)) continue;
    for (const Font& font : fonts) {
      char32_t wanted = kCodePage437[code];
      auto found = font.glyph_of.find(wanted);
      if (std::optional<char32_t> second = SecondChoice(wanted);
          found == font.glyph_of.end() && second) {
        wanted = *second;
        found = font.glyph_of.find(wanted);
      }
      if (found != font.glyph_of.end()) {
        table[code] = font.glyphs[found->second];
        character[code] = wanted;
        source[code] = font.name;
        break;
      }
    }
    if (source[code].empty()) {
      std::fprintf(stderr, "psf_font_to_cc: no font has a glyph for code %d (U+%04X)\n", code,
                   static_cast<unsigned>(kCodePage437[code]));
      return 1;
    }
    if (code >= 0x20 && code < 0x7F && source[code] != fonts.front().name) {
      std::fprintf(stderr, "psf_font_to_cc: %s lacks the printable ASCII code %d\n",
                   fonts.front().name.c_str(), code);
      return 1;
    }
  }
  // The dark shade inks every pixel that the light shade leaves clear, so that the two together
  // fill the cell as the full block does and the medium shade lies halfway between.
  for (int row = 0; row < kRows; ++row) table[0xB2][row] = ~table[0xB0][row] & 0xFF;
  source[0xB2] = "drawn";
  for (const Half& half : kHalves) {
    for (int row = 0; row < kRows; ++row) {
      table[half.code][row] = row < kRows / 2 ? half.upper_rows : half.lower_rows;
    }
    source[half.code] = "drawn";
  }
  for (const Correction& correction : kCorrections) {
    table[correction.code] = correction.rows;
    source[correction.code] = "IBM's shape";
  }

  std::string names = fonts.front().name;
  for (size_t i = 1; i < fonts.size(); ++i) {
    names += (i + 1 < fonts.size() ? ", " : " and ") + fonts[i].name;
  }
  std::printf(
      "// The code page 437 glyphs of the text grid, made by tools/psf_font_to_cc.cc from\n");
  std::printf("// the fonts %s of Debian's console-setup-linux.\n", names.c_str());
  std::fputs(
      R"(// Those are made from u_vga16.bdf, copyright 2000, 2001 Dmitry Bolkhovityanov, under the
// MIT-style notice given in THIRD-PARTY-NOTICES. Do not edit by hand. Each line names where its
// glyph comes from: a font, IBM's shape, drawn (a block element from its definition) or blank.
#include "machine/font_8x16.h"

namespace korvela {

// clang-format off
const std::array<std::array<uint8_t, 16>, 256> kFont8x16 = {{
)",
      stdout);
  for (int code = 0; code < 256; ++code) {
    std::printf("    {{");
    for (int row = 0; row < kRows; ++row) {
      std::printf("0x%02X%s", table[code][row], row + 1 < kRows ? ", " : "");
    }
    std::printf("}},  // 0x%02X U+%04X %s\n", code, static_cast<unsigned>(character[code]),
                source[code].c_str());
  }
  std::printf("}};\n// clang-format on\n\n}  // namespace korvela\n");
  return 0;
}
