// Printing into the text grid: opaque glyph cells, line breaks, wrapping and scrolling.
#include "machine/text_grid.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "machine/font_8x16.h"

namespace korvela {
namespace {

// The character's byte in a cell's memo (see CellMemo).
constexpr uint64_t kMemoCharacter = uint64_t{0xFF} << 48;
// The band's count of changes in a cell's memo.
constexpr uint64_t kMemoBand = 0xFFFFFFFF;

// For each glyph row, a mask with 0xFF in every byte whose pixel is set, leftmost pixel first.
constexpr uint64_t RowMask(uint8_t bits) {
  uint64_t mask = 0;
  for (int pixel = 0; pixel < 8; ++pixel) {
    if (bits & (0x80 >> pixel)) mask |= uint64_t{0xFF} << (8 * pixel);
  }
  return mask;
}

// Every glyph's rows as masks, made once, so a glyph is drawn with one blend per row.
const auto& GlyphMasks() {
  static const auto masks = [] {
    std::array<std::array<uint64_t, kCellHeight>, 256> table{};
    for (int glyph = 0; glyph < 256; ++glyph) {
      for (int row = 0; row < kCellHeight; ++row)
        table[glyph][row] = RowMask(kFont8x16[glyph][row]);
    }
    return table;
  }();
  return masks;
}

// A glyph row goes to the picture as one 8-byte store, the leftmost pixel in the lowest byte.
static_assert(std::endian::native == std::endian::little);

}  // namespace

std::string NumberText(int n) {
  char text[kLongestNumberText];
  char* const end = text + sizeof text;
  return std::string(WriteNumberText(n, end), end);
}

void TextGrid::Reset() {
  foreground_ = kWhite;
  background_ = kBlack;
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
  picture_.FilledBox(0, (row - 1) * kCellHeight, kScreenWidth - 1, row * kCellHeight - 1,
                     background_);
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
  const uint64_t style = CellMemo(0, foreground_, background_, 0);
  std::size_t printed = 0;
  while (printed < text.size()) {
    if (column_ > kTextColumns) LineBreak();
    // The characters that fit on the cursor's row. The cells are told apart by the band's count
    // of changes before any of them is printed: their glyphs move it, but each only in its own
    // cell.
    const std::size_t count =
        std::min(text.size() - printed, static_cast<std::size_t>(kTextColumns - column_ + 1));
    const uint32_t band_before = picture_.changes().BandChanges(row_ - 1);
    const uint64_t row_style = style | band_before;
    uint64_t* const memos = &memos_[row_ - 1][column_ - 1];
    for (std::size_t i = 0; i < count; ++i) {
      // The counter readouts print mostly the same glyphs again and again: skip those that
      // would change no pixel.
      const auto glyph = static_cast<unsigned char>(text[printed + i]);
      const uint64_t memo = row_style | uint64_t{glyph} << 48;
      if (memos[i] != memo) {
        // A cell printed in these colours since its band last changed shows that glyph still.
        const uint64_t shown = memos[i];
        memos[i] = memo;
        if ((shown & ~kMemoCharacter) == row_style) {
          ReplaceGlyph(static_cast<unsigned char>(shown >> 48), glyph,
                       column_ + static_cast<int>(i));
        } else {
          PutGlyph(glyph, column_ + static_cast<int>(i));
        }
      }
    }
    // The cells just printed show their glyphs as of the band's count now; a cell of the band
    // printed before this call may show something else by now, as far as its memo can tell.
    if (const uint32_t band_after = picture_.changes().BandChanges(row_ - 1);
        band_after != band_before) {
      for (std::size_t i = 0; i < count; ++i) memos[i] = (memos[i] & ~kMemoBand) | band_after;
    }
    column_ += static_cast<int>(count);
    printed += count;
  }
  LineBreak();
}

// Row 30 lies outside the scrolling rows: a break there keeps the cursor on it and moves nothing.
void TextGrid::LineBreak() {
  column_ = 1;
  if (row_ < kLastScrollingRow) {
    ++row_;
  } else if (row_ == kLastScrollingRow) {
    picture_.MoveRowsUp(0, kCellHeight, (kLastScrollingRow - 1) * kCellHeight);
    ClearRow(kLastScrollingRow);
  }
}

uint64_t TextGrid::CellMemo(unsigned char character, int foreground, int background,
                            uint32_t band_changes) {
  return uint64_t{1} << 56 | uint64_t{character} << 48 | uint64_t(foreground & 0xFF) << 40 |
         uint64_t(background & 0xFF) << 32 | band_changes;
}

void TextGrid::MarkGlyphRows(int column, uint32_t glyph_rows) {
  if (glyph_rows == 0) return;
  const int top = (row_ - 1) * kCellHeight;
  const int left = (column - 1) * kCellWidth;
  picture_.changes().Record(left, top + std::countr_zero(glyph_rows), left + kCellWidth - 1,
                            top + 31 - std::countl_zero(glyph_rows));
}

void TextGrid::ReplaceGlyph(unsigned char shown, unsigned char character, int column) {
  // In one colour on itself every glyph looks the same.
  if (static_cast<uint8_t>(foreground_) == static_cast<uint8_t>(background_)) return;
  const uint64_t foreground = kEveryByte * static_cast<uint8_t>(foreground_);
  const uint64_t background = kEveryByte * static_cast<uint8_t>(background_);
  uint8_t* cell = picture_.Row((row_ - 1) * kCellHeight) + (column - 1) * kCellWidth;
  const auto& was = GlyphMasks()[shown];
  const auto& masks = GlyphMasks()[character];
  uint32_t changed = 0;
  for (int glyph_row = 0; glyph_row < kCellHeight; ++glyph_row) {
    if (masks[glyph_row] == was[glyph_row]) continue;
    const uint64_t pixels = (foreground & masks[glyph_row]) | (background & ~masks[glyph_row]);
    std::memcpy(cell + glyph_row * kScreenWidth, &pixels, sizeof pixels);
    changed |= uint32_t{1} << glyph_row;
  }
  MarkGlyphRows(column, changed);
}

void TextGrid::PutGlyph(unsigned char character, int column) {
  const uint64_t foreground = kEveryByte * static_cast<uint8_t>(foreground_);
  const uint64_t background = kEveryByte * static_cast<uint8_t>(background_);
  uint8_t* cell = picture_.Row((row_ - 1) * kCellHeight) + (column - 1) * kCellWidth;
  const auto& masks = GlyphMasks()[character];
  // The glyph rows that change, as a bit each: only those count as changed.
  uint32_t changed = 0;
  for (int glyph_row = 0; glyph_row < kCellHeight; ++glyph_row) {
    const uint64_t pixels = (foreground & masks[glyph_row]) | (background & ~masks[glyph_row]);
    uint8_t* at = cell + glyph_row * kScreenWidth;
    uint64_t old;
    std::memcpy(&old, at, sizeof old);
    changed |= static_cast<uint32_t>(old != pixels) << glyph_row;
    std::memcpy(at, &pixels, sizeof pixels);
  }
  MarkGlyphRows(column, changed);
}

}  // namespace korvela
