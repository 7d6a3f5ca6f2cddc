// The 80 x 30 text grid over the picture: cursor, colours, printing with wrap and scroll.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "machine/palette.h"
#include "machine/picture.h"

namespace korvela {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 30;
// Rows 1 to 29 scroll; row 30 is reached only by placing the cursor.
inline constexpr int kLastScrollingRow = 29;
inline constexpr int kCellWidth = 8;
inline constexpr int kCellHeight = 16;
// The picture counts its changes by text row: each band of its change record is one cell high.
static_assert(PictureChanges::kBandHeight == kCellHeight);

// The longest number text: a sign and the ten digits of an int.
inline constexpr int kLongestNumberText = 11;

// Writes the number text of `n` backwards into the characters before `end`, and returns where it
// begins. Usable at compile time, for tables of texts made once.
constexpr char* WriteNumberText(int n, char* end) {
  char* first = end;
  // Widened first, so the magnitude of the most negative int is still whole.
  uint64_t magnitude = n < 0 ? -static_cast<int64_t>(n) : n;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  *--first = n < 0 ? '-' : ' ';
  return first;
}

// The number text: a sign (a space, or "-") followed by the digits, with no trailing space.
std::string NumberText(int n);

class TextGrid {
 public:
  explicit TextGrid(Picture& picture) : picture_(picture) {}

  // The state after the mode switch: white on black, the cursor at row 1, column 1.
  void Reset();

  // Fills the whole picture with the background colour and puts the cursor at row 1, column 1.
  void ClearScreen();
  void ClearRow(int row);
  void SetColor(int foreground) { foreground_ = foreground; }
  void SetColor(int foreground, int background);
  // Rows and columns outside the grid are held to its edges.
  void Locate(int row, int column);
  void LocateRow(int row);
  void LocateColumn(int column);

  // Writes the text in opaque cells at the cursor, then a line break. A text that would pass
  // column 80 starts a new row first unless the cursor is at column 1.
  void Print(std::string_view text);

  int row() const { return row_; }
  int column() const { return column_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }

 private:
  void LineBreak();
  // The glyph in the cursor's row at `column`. Callers skip a glyph that is known to be there
  // already; rows showing it already stay as they are.
  void PutGlyph(unsigned char character, int column);
  // The same, for a cell known to show `shown` in the current colours: only the glyph rows that
  // differ between the two are written, and no pixel needs reading.
  void ReplaceGlyph(unsigned char shown, unsigned char character, int column);
  // The glyph rows of the cursor's row at `column` that a glyph changed, as a bit each.
  void MarkGlyphRows(int column, uint32_t glyph_rows);

  // What each cell was last printed with (the character and colours) and its band's count of
  // changes right after, packed in one word; 0 for a cell not printed yet. While the count stays,
  // nothing drew there, and printing the same glyph again would change no pixel.
  static uint64_t CellMemo(unsigned char character, int foreground, int background,
                           uint32_t band_changes);

  Picture& picture_;
  std::array<std::array<uint64_t, kTextColumns>, kTextRows> memos_{};
  int row_ = 1;
  int column_ = 1;
  int foreground_ = kWhite;
  int background_ = kBlack;
};

}  // namespace korvela
