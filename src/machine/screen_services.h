// The screen and keyboard services: the one object the game calls for drawing, text and keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "machine/host.h"
#include "machine/picture.h"
#include "machine/text_grid.h"

namespace korvela {

class ScreenServices {
 public:
  explicit ScreenServices(Host& host) : host_(host), text_(picture_) {}
  // The host sees the last picture before it goes.
  ~ScreenServices() { host_.GameEnded(picture_); }
  ScreenServices(const ScreenServices&) = delete;
  ScreenServices& operator=(const ScreenServices&) = delete;

  // The switch to the 640 x 480 16-colour screen: a black picture, white on black text, the
  // cursor at row 1, column 1.
  void ModeSwitch();

  void ClearScreen();
  void SetColor(int foreground);
  void SetColor(int foreground, int background);
  void Locate(int row, int column);
  void LocateRow(int row);
  void LocateColumn(int column);
  void Print(std::string_view text);

  void Dot(int x, int y, int color);
  void Line(int x1, int y1, int x2, int y2, int color);
  void Box(int x1, int y1, int x2, int y2, int color);
  void FilledBox(int x1, int y1, int x2, int y2, int color);
  void FloodFill(int x, int y, int fill, int border);
  void Circle(int cx, int cy, int radius, int color);

  // The one question the game asks of what can be seen: how many drawing calls from here could
  // be drawn unseen, no look coming among them.
  int UnseenDraws() const { return host_.UnseenDraws(); }
  // `count` drawing calls in a row, made by `calls`; when they could be drawn unseen, only what
  // they leave can ever be seen, and `shortcut` draws that at once on the picture and the text
  // instead.
  template <class Calls, class Shortcut>
  void DrawUnseen(int count, Calls&& calls, Shortcut&& shortcut) {
    if (count <= UnseenDraws()) {
      host_.CountDraws(count);
      shortcut(picture_, text_);
    } else {
      calls();
    }
  }
  // Drawing calls known to change no pixel: only their checkpoints come, looks and all.
  void CountUnchanged(int count) {
    DrawUnseen(
        count,
        [&] {
          for (int i = 0; i < count; ++i) Checkpoint();
        },
        [](Picture&, TextGrid&) {});
  }

  // The oldest waiting key as its KeyText, or an empty text; never waits.
  std::string PollKey();
  // Ends on the next key press after it begins (a repeat or a lone Shift too); keys already
  // waiting do not end it, and the key stays in the buffer.
  void WaitForKeyPress();
  // Prints "Press any key to continue" on row 30, drops the waiting keys, waits for a key that
  // the poll returns and ends the program with status 0.
  [[noreturn]] void OrderlyEnd();
  // Shows the report of a run-time error. Returns when the player answers Yes (or when the
  // report cannot be shown: it then goes to standard error); No ends the program.
  void ReportError(int number, int step, std::string_view message);

  // The explorer's place kept for the next run, and the one kept from the last. Neither is a
  // checkpoint: they draw nothing, and the host only notes the cell.
  void KeepPlace(int cell) { host_.KeepPlace(cell); }
  std::optional<int> KeptPlace() { return host_.KeptPlace(); }

  const Picture& picture() const { return picture_; }
  const TextGrid& text() const { return text_; }

 private:
  void Checkpoint() { host_.Checkpoint(picture_, ServiceCall::kDraw); }

  Host& host_;
  Picture picture_;
  TextGrid text_;
};

}  // namespace korvela
