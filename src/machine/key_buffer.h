// The key buffer: 15 (character, scan code) pairs with PC BIOS codes, shared by the host and
// the game.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace korvela {

struct Key {
  uint8_t character = 0;
  uint8_t scan_code = 0;
  bool operator==(const Key&) const = default;
};

// The keys the game knows, with the codes a PC BIOS gives them.
inline constexpr Key kEnterKey{13, 28};
inline constexpr Key kUpKey{0, 72};
inline constexpr Key kDownKey{0, 80};
inline constexpr Key kLeftKey{0, 75};
inline constexpr Key kRightKey{0, 77};

// What the poll returns for a key: its character or, when that is 0, character 0 and the scan code.
std::string KeyText(Key key);

// The texts the game compares KeyText against.
inline const std::string kEnterText = KeyText(kEnterKey);
inline const std::string kUpText = KeyText(kUpKey);
inline const std::string kDownText = KeyText(kDownKey);
inline const std::string kLeftText = KeyText(kLeftKey);
inline const std::string kRightText = KeyText(kRightKey);

// Thread-safe. The host presses keys; the game takes them and counts the presses.
class KeyBuffer {
 public:
  static constexpr int kCapacity = 15;

  // A key press. The key goes in unless the buffer is full, in which case it is lost; either way
  // it counts as a press for the waits. Returns whether the key was kept.
  bool Press(Key key);
  // A press that gives no key, such as a lone Shift: it ends a wait and leaves nothing to read.
  void PressWithoutKey();
  // The oldest waiting key, which leaves the buffer.
  std::optional<Key> Take();
  // Drops every waiting key.
  void Drop();
  int Size() const;
  // Every press ever made, kept or lost.
  uint64_t PressCount() const;
  // Every key ever taken.
  uint64_t TakeCount() const;

 private:
  mutable std::mutex mutex_;
  Key keys_[kCapacity];
  int first_ = 0;
  int size_ = 0;
  uint64_t presses_ = 0;
  uint64_t taken_ = 0;
};

}  // namespace korvela
