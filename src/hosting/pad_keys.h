// A gamepad's controls as PC keys, the same on every host: which key each control presses, the
// left stick's one direction, and the controls one pad holds down.
#pragma once

#include <cstdint>
#include <optional>

#include "hosting/key_input.h"

namespace korvela {

// The controls of a pad in the standard layout that press the arrows, Enter and Escape, and
// after them every other button, by the platform's own number for it.
enum class PadControl : int {
  kDpadUp,
  kDpadDown,
  kDpadLeft,
  kDpadRight,
  kStickUp,
  kStickDown,
  kStickLeft,
  kStickRight,
  kSouth,  // A, Cross
  kEast,   // B, Circle
  kBack,
  kStart,
  kFirstOtherButton,
};
// The other buttons a pad may have, numbered from 0.
inline constexpr int kOtherButtons = 48;
inline constexpr int kPadControlCount =
    static_cast<int>(PadControl::kFirstOtherButton) + kOtherButtons;

// Another button, by the platform's number for it; nothing for a number past kOtherButtons.
std::optional<PadControl> OtherButton(int button);

// The key a control presses: the arrows for the d-pad and the stick, Enter for south and Start,
// Escape for east and Back, and Space for any other button, a key like any other for the waits
// that want one.
Key PadControlKey(PadControl control);

// How many pads are told apart at once: their numbers run from 0 to kPadNumbers - 1.
inline constexpr int kPadNumbers = 4096;

// The id by which the key input tells a pad's control from every other key: negative, far below
// the platforms' own key ids (the window's key codes, the page's key indices and its -1). `pad`,
// from 0 to kPadNumbers - 1, tells the pads apart: a host numbers the pads plugged in at once,
// never by a count that grows with every pad that ever came.
int32_t PadControlId(int pad, PadControl control);

// The stick's direction, from its axes in -1 to 1 (right and down positive): the larger axis,
// once pushed past half its travel. A direction held already stays until its axis falls back
// under 40 % or the other axis grows clearly larger (by a quarter), so a stick resting near the
// half or near a diagonal stays one held key and does not flicker.
std::optional<PadControl> StickDirection(double x, double y, std::optional<PadControl> held);

// One pad's controls held down, turned into key-downs and key-ups for the key input.
class PadKeys {
 public:
  explicit PadKeys(int pad) : pad_(pad) {}

  // A control went down or up at `time`; a control that already is so changes nothing.
  void Set(PadControl control, bool down, uint64_t time, KeyInput& input);
  // The left stick now stands at `x`, `y` (see StickDirection).
  void SetStick(double x, double y, uint64_t time, KeyInput& input);
  // The pad went away: every control it held goes up.
  void ReleaseAll(uint64_t time, KeyInput& input);

 private:
  static uint64_t Bit(PadControl control) { return uint64_t{1} << static_cast<int>(control); }

  const int pad_;
  uint64_t held_ = 0;
  std::optional<PadControl> stick_;
};

}  // namespace korvela
