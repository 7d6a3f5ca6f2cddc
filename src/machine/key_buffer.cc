// The key buffer: a ring of 15 keys with a count of presses, guarded by one mutex.
#include "machine/key_buffer.h"

namespace korvela {

std::string KeyText(Key key) {
  if (key.character != 0) return std::string(1, static_cast<char>(key.character));
  return std::string{'\0', static_cast<char>(key.scan_code)};
}

bool KeyBuffer::Press(Key key) {
  bool kept = false;
  {
    std::lock_guard lock(mutex_);
    ++presses_;
    if (size_ < kCapacity) {
      keys_[(first_ + size_) % kCapacity] = key;
      ++size_;
      kept = true;
    }
    active_ = true;
  }
  activity_.notify_all();
  return kept;
}

void KeyBuffer::PressWithoutKey() {
  {
    std::lock_guard lock(mutex_);
    ++presses_;
    active_ = true;
  }
  activity_.notify_all();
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

void KeyBuffer::Notify() {
  {
    std::lock_guard lock(mutex_);
    active_ = true;
  }
  activity_.notify_all();
}

void KeyBuffer::WaitForActivity(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  activity_.wait_for(lock, timeout, [this] { return active_; });
  active_ = false;
}

void KeyBuffer::WaitForActivityUntil(std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(mutex_);
  activity_.wait_until(lock, until, [this] { return active_; });
  active_ = false;
}

}  // namespace korvela
