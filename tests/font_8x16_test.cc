// The glyph table of the text grid: IBM's VGA shapes of printable glyphs, and the block elements,
// box drawing and triangles of the code page drawn as their characters are defined.
#include "machine/font_8x16.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>

namespace korvela {
namespace {

// A glyph's 16 row bytes in hex, the top row first, as IBM's shapes are written down.
std::string Rows(unsigned char code) {
  std::string text;
  for (const uint8_t row : kFont8x16[code]) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02X ", row);
    text += byte;
  }
  text.pop_back();
  return text;
}

int InkOf(unsigned char code) {
  int ink = 0;
  for (const uint8_t row : kFont8x16[code]) ink += std::popcount(row);
  return ink;
}

TEST(Font8x16Test, PrintableGlyphsHaveIbmsShapes) {
  // IBM's VGA font, bit 7 the leftmost pixel: the glyphs where a clone's font differs (a round zero
  // with a dot, M, W and m clear of the eighth column, ...) and the two that the font we convert
  // draws otherwise (the apostrophe's foot, the broken vertical bar).
  struct Case {
    char character;
    const char* rows;
  };
  const Case kCases[] = {
      {'0', "00 00 38 6C C6 C6 D6 D6 C6 C6 6C 38 00 00 00 00"},
      {'M', "00 00 C6 EE FE FE D6 C6 C6 C6 C6 C6 00 00 00 00"},
      {'W', "00 00 C6 C6 C6 C6 D6 D6 D6 FE EE 6C 00 00 00 00"},
      {'m', "00 00 00 00 00 EC FE D6 D6 D6 D6 C6 00 00 00 00"},
      {'T', "00 00 7E 7E 5A 18 18 18 18 18 18 3C 00 00 00 00"},
      {'-', "00 00 00 00 00 00 00 FE 00 00 00 00 00 00 00 00"},
      {'@', "00 00 00 7C C6 C6 DE DE DE DC C0 7C 00 00 00 00"},
      {'\'', "00 30 30 30 60 00 00 00 00 00 00 00 00 00 00 00"},
      {'|', "00 00 18 18 18 18 00 18 18 18 18 18 00 00 00 00"},
      {' ', "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Rows(c.character), c.rows) << "the glyph of '" << c.character << "'";
  }
  // IBM's v, w and x, like its M, W and m, leave the eighth column empty.
  for (const char character : std::string("MWmvwx")) {
    int eighth_column = 0;
    for (const uint8_t row : kFont8x16[character]) eighth_column |= row & 0x01;
    EXPECT_EQ(eighth_column, 0) << "'" << character
                                << "' inks the eighth column: " << Rows(character);
  }
  // Every other printable character shows something.
  for (int code = 0x21; code < 0x7F; ++code) EXPECT_GT(InkOf(code), 0) << "code " << code;
}

TEST(Font8x16Test, BlockElementsAreTheirDefinitions) {
  struct Case {
    unsigned char code;
    const char* name;
    const char* rows;
  };
  const Case kCases[] = {
      {0x00, "code 0", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {0xFF, "no-break space", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {0xDB, "full block", "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
      {0xDC, "lower half", "00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF"},
      {0xDD, "left half", "F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0"},
      {0xDE, "right half", "0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F 0F"},
      {0xDF, "upper half", "FF FF FF FF FF FF FF FF 00 00 00 00 00 00 00 00"},
  };
  for (const Case& c : kCases) EXPECT_EQ(Rows(c.code), c.rows) << "the " << c.name;

  // The shades ink a quarter, a half and three quarters of the cell's 128 pixels, and the dark
  // shade is exactly what the light one leaves clear.
  EXPECT_EQ(InkOf(0xB0), 32);
  EXPECT_EQ(InkOf(0xB1), 64);
  EXPECT_EQ(InkOf(0xB2), 96);
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(kFont8x16[0xB0][row] ^ kFont8x16[0xB2][row], 0xFF) << "row " << row;
  }
}

// The number of separate runs of ink in a row byte.
int RunsOf(uint8_t row) { return std::popcount(static_cast<uint8_t>(row & ~(row >> 1))); }

TEST(Font8x16Test, DoubleLinesAndTrianglesAreNotDrawnAsSingleLinesAndArrows) {
  // The double horizontal line is two rows of ink across the cell, the single one a row.
  int double_rows = 0;
  for (const uint8_t row : kFont8x16[0xCD]) double_rows += row == 0xFF;
  EXPECT_EQ(double_rows, 2) << Rows(0xCD);
  int single_rows = 0;
  for (const uint8_t row : kFont8x16[0xC4]) single_rows += row == 0xFF;
  EXPECT_EQ(single_rows, 1) << Rows(0xC4);
  // The double vertical line is two strokes in every row, the single one a stroke.
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(RunsOf(kFont8x16[0xBA][row]), 2) << "row " << row << ": " << Rows(0xBA);
    EXPECT_EQ(RunsOf(kFont8x16[0xB3][row]), 1) << "row " << row << ": " << Rows(0xB3);
  }
  // Each double or mixed box-drawing code has a glyph of its own, unlike any single-line one.
  const std::string singles = {'\xB3', '\xB4', '\xBF', '\xC0', '\xC1', '\xC2',
                               '\xC3', '\xC4', '\xC5', '\xD9', '\xDA'};
  for (int code = 0xB5; code <= 0xD8; ++code) {
    if (singles.find(static_cast<char>(code)) != std::string::npos) continue;
    for (const char single : singles) {
      EXPECT_NE(Rows(code), Rows(single)) << "code " << code << " is drawn as code "
                                          << static_cast<int>(static_cast<unsigned char>(single));
    }
  }
  // The triangles up (30) and down (31) widen row by row towards their base; the arrows up (24)
  // and down (25) are a head on a shaft.
  auto widths_never_shrink = [](unsigned char code, bool downwards) {
    int last = 0;
    for (int i = 0; i < 16; ++i) {
      const uint8_t row = kFont8x16[code][downwards ? i : 15 - i];
      if (row == 0) continue;
      if (std::popcount(row) < last) return false;
      last = std::popcount(row);
    }
    return last > 0;
  };
  EXPECT_TRUE(widths_never_shrink(0x1E, true)) << Rows(0x1E);
  EXPECT_TRUE(widths_never_shrink(0x1F, false)) << Rows(0x1F);
  EXPECT_FALSE(widths_never_shrink(0x18, true)) << Rows(0x18);
  EXPECT_FALSE(widths_never_shrink(0x19, false)) << Rows(0x19);
}

}  // namespace
}  // namespace korvela
