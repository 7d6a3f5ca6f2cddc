// The text grid: glyph cells, line breaks, wrapping, scrolling, row 30 and the number text.
#include "machine/text_grid.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/font_8x16.h"
#include "test_support.h"

namespace korvela {
namespace {

using test_support::ShowsText;

bool RowIsBlank(const Picture& picture, int row, int color) {
  for (int y = 16 * row - 16; y < 16 * row; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (picture.At(x, y) != color) return false;
    }
  }
  return true;
}

TEST(TextGridTest, PrintsOpaqueCellsThenBreaksTheLine) {
  Picture picture;
  picture.Fill(2);
  TextGrid text(picture);
  text.Reset();
  text.SetColor(14, 1);
  text.Locate(3, 10);
  text.Print("Ab");
  EXPECT_TRUE(ShowsText(picture, 3, 10, "A", 14, 1));
  EXPECT_TRUE(ShowsText(picture, 3, 11, "b", 14, 1));
  EXPECT_EQ(picture.At(8 * 11, 32), 2);  // the cell after the text is untouched
  EXPECT_EQ(text.row(), 4);
  EXPECT_EQ(text.column(), 1);
  text.Print("");  // an empty line is a line break alone
  EXPECT_EQ(text.row(), 5);
}

TEST(TextGridTest, ATextThatWouldPassColumn80StartsANewRow) {
  Picture picture;
  TextGrid text(picture);
  text.Reset();
  text.Locate(1, 75);
  text.Print("1234567890");
  EXPECT_TRUE(RowIsBlank(picture, 1, 0));
  EXPECT_TRUE(ShowsText(picture, 2, 1, "1", 15, 0));
  EXPECT_TRUE(ShowsText(picture, 2, 10, "0", 15, 0));
  EXPECT_EQ(text.row(), 3);

  // Exactly filling the row is no overflow.
  text.Locate(5, 71);
  text.Print("1234567890");
  EXPECT_TRUE(ShowsText(picture, 5, 80, "0", 15, 0));

  // From column 1 a longer text runs on into the next row.
  text.Locate(10, 1);
  text.Print(std::string(80, 'x') + "yz");
  EXPECT_TRUE(ShowsText(picture, 10, 80, "x", 15, 0));
  EXPECT_TRUE(ShowsText(picture, 11, 1, "y", 15, 0));
  EXPECT_TRUE(ShowsText(picture, 11, 2, "z", 15, 0));
  EXPECT_EQ(text.row(), 12);
}

TEST(TextGridTest, ALineBreakPastRow29ScrollsRows1To29) {
  Picture picture;
  TextGrid text(picture);
  text.Reset();
  text.Locate(30, 5);
  text.Print("Q");  // row 30 does not scroll
  text.Locate(2, 1);
  text.Print("A");
  text.Locate(29, 1);
  text.Print("B");
  EXPECT_TRUE(ShowsText(picture, 1, 1, "A", 15, 0));
  EXPECT_TRUE(ShowsText(picture, 28, 1, "B", 15, 0));
  EXPECT_TRUE(RowIsBlank(picture, 29, 0));
  EXPECT_TRUE(ShowsText(picture, 30, 5, "Q", 15, 0));
  EXPECT_EQ(text.row(), 29);
}

TEST(TextGridTest, Row30IsReachedOnlyByPlacingTheCursorAndNeverScrolls) {
  Picture picture;
  TextGrid text(picture);
  text.Reset();
  text.Locate(1, 1);
  text.Print("top");
  const PixelArray before = picture.pixels();
  text.Locate(30, 1);
  text.Print("Press");
  EXPECT_TRUE(ShowsText(picture, 30, 1, "P", 15, 0));
  EXPECT_EQ(text.row(), 30);
  for (int i = 0; i < 29 * 16 * kScreenWidth; ++i) ASSERT_EQ(picture.pixels()[i], before[i]);
}

// The rows of the picture that a call changed, from the top.
std::vector<int> ChangedRows(Picture& picture) {
  const RowSet rows = picture.changes().TakeRowsToCopy();
  std::vector<int> list;
  for (int y = 0; y < kScreenHeight; ++y) {
    if (rows.Has(y)) list.push_back(y);
  }
  return list;
}

// Printing marks only the rows its glyphs change; what shows already, printed again, cleared
// again or scrolled onto itself, marks nothing.
TEST(TextGridTest, PrintingMarksOnlyTheRowsItChanges) {
  Picture picture;
  TextGrid text(picture);
  text.Reset();
  picture.changes().TakeRowsToCopy();
  text.Locate(3, 1);
  text.Print("   ");
  EXPECT_TRUE(ChangedRows(picture).empty()) << "spaces on their own background";
  text.Locate(3, 1);
  text.Print("A");
  const std::vector<int> rows = ChangedRows(picture);
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(rows.front(), 32);
  EXPECT_LE(rows.back(), 47);
  text.Locate(3, 1);
  text.Print("A");
  EXPECT_TRUE(ChangedRows(picture).empty()) << "the same glyph again";
  // Drawn over by something else, the glyph is printed again where it changed.
  picture.FilledBox(0, 32, 7, 47, 0);
  EXPECT_EQ(ChangedRows(picture), rows);
  text.Locate(3, 1);
  text.Print("A");
  EXPECT_EQ(ChangedRows(picture), rows);
  EXPECT_TRUE(ShowsText(picture, 3, 1, "A", 15, 0));
  text.ClearRow(10);
  EXPECT_TRUE(ChangedRows(picture).empty()) << "a blank row cleared";
  text.ClearRow(3);
  EXPECT_EQ(ChangedRows(picture), rows);
  // A scroll of a blank screen moves blank rows onto blank rows.
  text.Locate(29, 1);
  text.Print("");
  EXPECT_TRUE(ChangedRows(picture).empty()) << "a blank scroll";
}

TEST(TextGridTest, AGlyphOverAnotherChangesTheRowsWhereTheirShapesDiffer) {
  Picture picture;
  TextGrid text(picture);
  text.Reset();
  text.Locate(2, 5);
  text.Print("8");
  picture.changes().TakeRowsToCopy();
  // In the same colours only the rows where the font's 8 and 0 differ change.
  std::vector<int> differing;
  for (int row = 0; row < 16; ++row) {
    if (kFont8x16['8'][row] != kFont8x16['0'][row]) differing.push_back(16 + row);
  }
  ASSERT_FALSE(differing.empty());
  text.Locate(2, 5);
  text.Print("0");
  const std::vector<int> rows = ChangedRows(picture);
  EXPECT_EQ(rows.front(), differing.front());
  EXPECT_EQ(rows.back(), differing.back());
  EXPECT_TRUE(ShowsText(picture, 2, 5, "0", 15, 0));
  // A dot drawn into the cell since: the next glyph covers it too.
  picture.Dot(8 * 4 + 3, 16 + 7, 4);
  text.Locate(2, 5);
  text.Print("1");
  EXPECT_TRUE(ShowsText(picture, 2, 5, "1", 15, 0));
  // In other colours every row of the new glyph is drawn.
  text.SetColor(14, 1);
  text.Locate(2, 5);
  text.Print("7");
  EXPECT_TRUE(ShowsText(picture, 2, 5, "7", 14, 1));
  // In one colour on itself a glyph over another changes nothing.
  text.SetColor(3, 3);
  text.Locate(2, 5);
  text.Print("A");
  picture.changes().TakeRowsToCopy();
  text.Locate(2, 5);
  text.Print("W");
  EXPECT_TRUE(ChangedRows(picture).empty());
  EXPECT_TRUE(ShowsText(picture, 2, 5, "W", 3, 3));
}

TEST(TextGridTest, ClearScreenUsesTheBackgroundAndHomesTheCursor) {
  Picture picture;
  TextGrid text(picture);
  text.Reset();
  text.SetColor(7, 4);
  text.Locate(12, 40);
  text.ClearScreen();
  EXPECT_EQ(picture.At(0, 0), 4);
  EXPECT_EQ(picture.At(639, 479), 4);
  EXPECT_EQ(text.row(), 1);
  EXPECT_EQ(text.column(), 1);
}

TEST(TextGridTest, LocateKeepsTheOtherCoordinate) {
  Picture picture;
  TextGrid text(picture);
  text.Reset();
  text.Locate(7, 33);
  text.LocateRow(2);
  EXPECT_EQ(text.column(), 33);
  text.LocateColumn(50);
  EXPECT_EQ(text.row(), 2);
}

TEST(TextGridTest, NumberTextIsASignThenTheDigits) {
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(7), " 7");
  EXPECT_EQ(NumberText(1798), " 1798");
  EXPECT_EQ(NumberText(5979), " 5979");
  EXPECT_EQ(NumberText(-40), "-40");
}

}  // namespace
}  // namespace korvela
