// Printing into the text grid: opaque glyph cells, line breaks, wrapping and scrolling.
#include "screen/text_grid.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "screen/font_8x16.h"

namespace korvela {
namespace {

// For each glyph row, a mask with 0xFF in every byte whose pixel is set, leftmost pixel first.
constexpr std::array<uint64_t, 256> kRowMasks = [] {
  std::array<uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    uint64_t mask = 0;
    for (int pixel = 0; pixel < 8; ++pixel) {
      if (bits & (0x80 >> pixel)) mask |= uint64_t{0xFF} << (8 * pixel);
    }
    masks[bits] = mask;
  }
  return masks;
}();

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// A glyph row goes to the picture as one 8-byte store, the leftmost pixel in the lowest byte.
static_assert(std::endian::native == std::endian::little);

}  // namespace

std::string NumberText(int n) {
  const std::string digits = std::to_string(n < 0 ? -static_cast<long>(n) : n);
  return (n < 0 ? "-" : " ") + digits;
}

void TextGrid::Reset() {
  foreground_ = 15;
  background_ = 0;
  row_ = 1;
  column_ = 1;
}

void TextGrid::ClearScreen() {
  picture_.Fill(background_);
  row_ = 1;
  column_ = 1;
}

void TextGrid::ClearRow(int row) {
  row = std::clamp(row, 1, kTextRows);
  std::memset(picture_.Row((row - 1) * kCellHeight), background_, kScreenWidth * kCellHeight);
  picture_.MarkChanged();
  picture_.TouchRows((row - 1) * kCellHeight, row * kCellHeight - 1);
}

void TextGrid::SetColor(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
}

void TextGrid::Locate(int row, int column) {
  LocateRow(row);
  LocateColumn(column);
}

void TextGrid::LocateRow(int row) { row_ = std::clamp(row, 1, kTextRows); }

void TextGrid::LocateColumn(int column) { column_ = std::clamp(column, 1, kTextColumns); }

void TextGrid::Print(std::string_view text) {
  if (column_ != 1 && column_ + static_cast<int>(text.size()) - 1 > kTextColumns) LineBreak();
  for (const char character : text) {
    if (column_ > kTextColumns) LineBreak();
    PutGlyph(static_cast<unsigned char>(character));
    ++column_;
  }
  LineBreak();
}

// Row 30 lies outside the scrolling rows: a break there keeps the cursor on it and moves nothing.
void TextGrid::LineBreak() {
  column_ = 1;
  if (row_ < kLastScrollingRow) {
    ++row_;
  } else if (row_ == kLastScrollingRow) {
    const int row_bytes = kScreenWidth * kCellHeight;
    std::memmove(picture_.Row(0), picture_.Row(kCellHeight), row_bytes * (kLastScrollingRow - 1));
    std::memset(picture_.Row((kLastScrollingRow - 1) * kCellHeight), background_, row_bytes);
    picture_.MarkChanged();
    picture_.TouchRows(0, kLastScrollingRow * kCellHeight - 1);
  }
}

void TextGrid::PutGlyph(unsigned char character) {
  // The counter readouts print mostly the same glyphs again and again: skip those that would
  // change no pixel.
  const uint32_t band_version = picture_.BandVersion(row_ - 1);
  CellMemo& memo = memos_[row_ - 1][column_ - 1];
  if (memo.valid && memo.character == character && memo.foreground == foreground_ &&
      memo.background == background_ && memo.band_version == band_version) {
    return;
  }
  memo = {true, character, static_cast<uint8_t>(foreground_), static_cast<uint8_t>(background_),
          band_version};
  const uint64_t foreground = kEveryByte * static_cast<uint8_t>(foreground_);
  const uint64_t background = kEveryByte * static_cast<uint8_t>(background_);
  const int x = (column_ - 1) * kCellWidth;
  const int y = (row_ - 1) * kCellHeight;
  const auto& glyph = kFont8x16[character];
  for (int glyph_row = 0; glyph_row < kCellHeight; ++glyph_row) {
    const uint64_t mask = kRowMasks[glyph[glyph_row]];
    const uint64_t cells = (foreground & mask) | (background & ~mask);
    std::memcpy(picture_.Row(y + glyph_row) + x, &cells, sizeof cells);
  }
  picture_.MarkChanged();
}

}  // namespace korvela
