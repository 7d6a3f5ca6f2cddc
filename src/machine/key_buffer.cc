// The key buffer: a ring of 15 keys with a count of presses, guarded by one mutex.
#include "machine/key_buffer.h"

namespace korvela {

std::string KeyText(Key key) {
  if (key.character != 0) return std::string(1, static_cast<char>(key.character));
  // The list keeps the leading null as a character: kUpKey gives two, 0 and 72.
  return std::string{'\0', static_cast<char>(key.scan_code)};
}

bool KeyBuffer::Press(Key key) {
  std::lock_guard lock(mutex_);
  ++presses_;
  if (size_ == kCapacity) return false;
  // The slot after the newest key, wrapping round: with first_ 13 and size_ 4, the keys lie in 13,
  // 14, 0 and 1, and this one goes to 2.
  keys_[(first_ + size_) % kCapacity] = key;
  ++size_;
  return true;
}

void KeyBuffer::PressWithoutKey() {
  std::lock_guard lock(mutex_);
  ++presses_;
}

std::optional<Key> KeyBuffer::Take() {
  std::lock_guard lock(mutex_);
  if (size_ == 0) return std::nullopt;
  const Key key = keys_[first_];
  first_ = (first_ + 1) % kCapacity;
  --size_;
  ++taken_;
  return key;
}

void KeyBuffer::Drop() {
  std::lock_guard lock(mutex_);
  // first_ can stay, since the next key goes in at first_ itself. Neither count moves, so dropped
  // keys do not count as taken.
  size_ = 0;
}

int KeyBuffer::Size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

uint64_t KeyBuffer::PressCount() const {
  std::lock_guard lock(mutex_);
  return presses_;
}

uint64_t KeyBuffer::TakeCount() const {
  std::lock_guard lock(mutex_);
  return taken_;
}

}  // namespace korvela
