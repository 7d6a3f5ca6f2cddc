// The services the game calls: each one first lets the host copy the picture or close.
#include "machine/screen_services.h"

#include <cstdio>

#include "machine/palette.h"

namespace korvela {

void ScreenServices::ModeSwitch() {
  Checkpoint();
  text_.Reset();
  picture_.Fill(kBlack);
}

void ScreenServices::ClearScreen() {
  Checkpoint();
  text_.ClearScreen();
}

void ScreenServices::SetColor(int foreground) {
  Checkpoint();
  text_.SetColor(foreground);
}

void ScreenServices::SetColor(int foreground, int background) {
  Checkpoint();
  text_.SetColor(foreground, background);
}

void ScreenServices::Locate(int row, int column) {
  Checkpoint();
  text_.Locate(row, column);
}

void ScreenServices::LocateRow(int row) {
  Checkpoint();
  text_.LocateRow(row);
}

void ScreenServices::LocateColumn(int column) {
  Checkpoint();
  text_.LocateColumn(column);
}

void ScreenServices::Print(std::string_view text) {
  Checkpoint();
  text_.Print(text);
}

void ScreenServices::Dot(int x, int y, int color) {
  Checkpoint();
  picture_.Dot(x, y, color);
}

void ScreenServices::Line(int x1, int y1, int x2, int y2, int color) {
  Checkpoint();
  picture_.Line(x1, y1, x2, y2, color);
}

void ScreenServices::Box(int x1, int y1, int x2, int y2, int color) {
  Checkpoint();
  picture_.Box(x1, y1, x2, y2, color);
}

void ScreenServices::FilledBox(int x1, int y1, int x2, int y2, int color) {
  Checkpoint();
  picture_.FilledBox(x1, y1, x2, y2, color);
}

void ScreenServices::FloodFill(int x, int y, int fill, int border) {
  Checkpoint();
  picture_.FloodFill(x, y, fill, border);
}

void ScreenServices::Circle(int cx, int cy, int radius, int color) {
  Checkpoint();
  picture_.Circle(cx, cy, radius, color);
}

std::string ScreenServices::PollKey() {
  host_.Checkpoint(picture_, ServiceCall::kPoll);
  const std::optional<Key> key = host_.Keys().Take();
  return key ? KeyText(*key) : std::string();
}

void ScreenServices::WaitForKeyPress() {
  KeyBuffer& keys = host_.Keys();
  const uint64_t presses_before = keys.PressCount();
  for (;;) {
    host_.Checkpoint(picture_, ServiceCall::kWait);
    if (keys.PressCount() != presses_before) return;
    host_.Idle();
  }
}

void ScreenServices::OrderlyEnd() {
  Checkpoint();
  // Row 30 lies outside the scrolling rows, so the prompt moves nothing on the rest of the screen.
  text_.ClearRow(kTextRows);
  text_.Locate(kTextRows, 1);
  text_.Print("Press any key to continue");
  KeyBuffer& keys = host_.Keys();
  keys.Drop();
  // A lone Shift gives the poll nothing, so it does not end this wait.
  for (;;) {
    host_.Checkpoint(picture_, ServiceCall::kWait);
    if (keys.Take()) throw ProgramEnd{0};
    host_.Idle();
  }
}

void ScreenServices::ReportError(int number, int step, std::string_view message) {
  Checkpoint();
  const ErrorReport report{number, step, std::string(message)};
  switch (host_.AskErrorReport(report)) {
    case ErrorAnswer::kYes:
      return;
    case ErrorAnswer::kNo:
      throw ProgramEnd{kErrorExitStatus};
    case ErrorAnswer::kUnavailable:
      // With no box to show, the player loses nothing: the report is written out and play goes on.
      std::fprintf(stderr, "%s\n%s Yes\n", report.Title().c_str(), report.Text().c_str());
      return;
  }
}

}  // namespace korvela
