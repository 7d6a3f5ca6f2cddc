// A gamepad's controls as PC keys: the table, the stick's direction and one pad's held controls.
#include "hosting/pad_keys.h"

#include <cmath>
#include <string_view>

#include "hosting/pc_keyboard.h"

namespace korvela {
namespace {

// Far below every key id of the platforms, with room for kPadNumbers pads.
constexpr int32_t kFirstPadId = -(1 << 20);

// How far the stick must be pushed to press a direction, and how far back it must come to let it
// go, as parts of its travel.
constexpr double kStickPress = 0.5;
constexpr double kStickRelease = 0.4;
// How much larger the other axis must grow before a held direction gives way to it: a stick
// resting at a diagonal jitters across it, and each crossing would press a key of its own.
constexpr double kAxisSwitch = 1.25;

// The PC key table's name of the key a control presses.
std::string_view KeyName(PadControl control) {
  switch (control) {
    case PadControl::kDpadUp:
    case PadControl::kStickUp:
      return "Up";
    case PadControl::kDpadDown:
    case PadControl::kStickDown:
      return "Down";
    case PadControl::kDpadLeft:
    case PadControl::kStickLeft:
      return "Left";
    case PadControl::kDpadRight:
    case PadControl::kStickRight:
      return "Right";
    case PadControl::kSouth:
    case PadControl::kStart:
      return "Enter";
    case PadControl::kEast:
    case PadControl::kBack:
      return "Escape";
    default:
      return "Space";
  }
}

}  // namespace

std::optional<PadControl> OtherButton(int button) {
  if (button < 0 || button >= kOtherButtons) return std::nullopt;
  return static_cast<PadControl>(static_cast<int>(PadControl::kFirstOtherButton) + button);
}

Key PadControlKey(PadControl control) {
  // Every one of these keys has codes in the table, whatever the locks.
  return *PcKeyCodes(KeyName(control), {});
}

int32_t PadControlId(int pad, PadControl control) {
  const int number = ((pad % kPadNumbers) + kPadNumbers) % kPadNumbers;
  return kFirstPadId - number * kPadControlCount - static_cast<int>(control);
}

std::optional<PadControl> StickDirection(double x, double y, std::optional<PadControl> held) {
  const bool held_across = held == PadControl::kStickLeft || held == PadControl::kStickRight;
  const bool held_along = held == PadControl::kStickUp || held == PadControl::kStickDown;
  bool across = std::abs(x) >= std::abs(y);
  if (held_across) across = std::abs(y) <= kAxisSwitch * std::abs(x);
  if (held_along) across = std::abs(x) > kAxisSwitch * std::abs(y);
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
