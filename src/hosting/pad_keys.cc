// A gamepad's controls as PC keys: the table, the stick's direction and one pad's held controls.
#include "hosting/pad_keys.h"

#include <cmath>

#include "hosting/pc_keyboard.h"

namespace korvela {
namespace {

// Far below every key id of the platforms, with room for a few thousand pads.
constexpr int32_t kFirstPadId = -(1 << 20);
constexpr int kPadNumbers = 4096;

// How far the stick must be pushed to press a direction, and how far back it must come to let it
// go, as parts of its travel.
constexpr double kStickPress = 0.5;
constexpr double kStickRelease = 0.4;

}  // namespace

std::optional<Key> PadControlKey(PadControl control) {
  switch (control) {
    case PadControl::kDpadUp:
    case PadControl::kStickUp:
      return PcKeyCodes("Up", {});
    case PadControl::kDpadDown:
    case PadControl::kStickDown:
      return PcKeyCodes("Down", {});
    case PadControl::kDpadLeft:
    case PadControl::kStickLeft:
      return PcKeyCodes("Left", {});
    case PadControl::kDpadRight:
    case PadControl::kStickRight:
      return PcKeyCodes("Right", {});
    case PadControl::kSouth:
    case PadControl::kStart:
      return PcKeyCodes("Enter", {});
    case PadControl::kEast:
    case PadControl::kBack:
      return PcKeyCodes("Escape", {});
    case PadControl::kOtherButton:
      break;
  }
  return std::nullopt;
}

int32_t PadControlId(int pad, PadControl control) {
  const int number = ((pad % kPadNumbers) + kPadNumbers) % kPadNumbers;
  return kFirstPadId - number * kPadControlCount - static_cast<int>(control);
}

std::optional<PadControl> StickDirection(double x, double y, std::optional<PadControl> held) {
  const bool across = std::abs(x) >= std::abs(y);
  const double larger = across ? x : y;
  const PadControl direction = across
                                   ? (larger < 0 ? PadControl::kStickLeft : PadControl::kStickRight)
                                   : (larger < 0 ? PadControl::kStickUp : PadControl::kStickDown);
  const double threshold = held == direction ? kStickRelease : kStickPress;
  if (std::abs(larger) > threshold) return direction;
  return std::nullopt;
}

void PadKeys::Set(PadControl control, bool down, uint64_t time, KeyInput& input) {
  const int32_t id = PadControlId(pad_, control);
  // Any other button is a press without a key each time it goes down, and never repeats.
  if (control == PadControl::kOtherButton) {
    if (down) input.Down(id, std::nullopt, time);
    return;
  }
  if (((held_ & Bit(control)) != 0) == down) return;
  if (down) {
    held_ |= Bit(control);
    input.Down(id, PadControlKey(control), time);
  } else {
    held_ &= ~Bit(control);
    input.Up(id, time);
  }
}

void PadKeys::SetStick(double x, double y, uint64_t time, KeyInput& input) {
  const std::optional<PadControl> direction = StickDirection(x, y, stick_);
  if (direction == stick_) return;
  if (stick_) Set(*stick_, false, time, input);
  stick_ = direction;
  if (stick_) Set(*stick_, true, time, input);
}

void PadKeys::ReleaseAll(uint64_t time, KeyInput& input) {
  for (int control = 0; control < kPadControlCount; ++control) {
    Set(static_cast<PadControl>(control), false, time, input);
  }
  stick_.reset();
}

}  // namespace korvela
