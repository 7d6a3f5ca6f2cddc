// The headless host: a key script run at the game's checkpoints.
#include "hosting/scripted_host.h"

#include <algorithm>

namespace korvela {

ScriptedHost& ScriptedHost::Type(Key key) {
  script_.push_back(TypeKey{key});
  return *this;
}

ScriptedHost& ScriptedHost::Type(std::initializer_list<Key> keys) {
  for (const Key key : keys) Type(key);
  return *this;
}

ScriptedHost& ScriptedHost::PressShift() {
  script_.push_back(Shift{});
  return *this;
}

ScriptedHost& ScriptedHost::AfterPolls(int n) {
  script_.push_back(WaitPolls{n});
  return *this;
}

ScriptedHost& ScriptedHost::InWait() {
  script_.push_back(WaitForWait{});
  return *this;
}

ScriptedHost& ScriptedHost::AtCheckpoint(uint64_t n) {
  script_.push_back(WaitCheckpoint{n});
  return *this;
}

ScriptedHost& ScriptedHost::Close() {
  script_.push_back(CloseAction{});
  return *this;
}

ScriptedHost& ScriptedHost::Answer(ErrorAnswer answer) {
  answers_.push_back(answer);
  return *this;
}

ScriptedHost& ScriptedHost::KeepPlacesInMemory(std::optional<int> kept) {
  keeps_places_ = true;
  kept_place_ = kept;
  return *this;
}

void ScriptedHost::KeepPlace(int cell) {
  places_kept_.push_back(cell);
  if (keeps_places_) kept_place_ = cell;
}

std::optional<int> ScriptedHost::KeptPlace() { return keeps_places_ ? kept_place_ : std::nullopt; }

int ScriptedHost::Look(Picture&, ServiceCall call) {
  Advance(call == ServiceCall::kWait);
  // The poll that reaches this checkpoint completes after it: the next checkpoint sees it
  // completed.
  if (call == ServiceCall::kPoll) {
    ++polls_;
    return 1;
  }
  // Held for polls or a wait, the script cannot go on at a drawing call.
  if (script_.empty()) return 1;
  const auto* at = std::get_if<WaitCheckpoint>(&script_.front());
  if (at == nullptr) return kNoDrawingLooks;
  return static_cast<int>(std::min<uint64_t>(at->number - checkpoints(), kNoDrawingLooks));
}

void ScriptedHost::Advance(bool in_wait) {
  // A script that ran out at an earlier checkpoint closes the game now, so its last key is
  // still read.
  if (script_.empty()) CloseGame();
  while (!script_.empty()) {
    Action& action = script_.front();
    if (const auto* type = std::get_if<TypeKey>(&action)) {
      keys_.Press(type->key);
    } else if (std::holds_alternative<Shift>(action)) {
      keys_.PressWithoutKey();
    } else if (const auto* hold = std::get_if<WaitPolls>(&action)) {
      if (polls_at_hold_ < 0) polls_at_hold_ = polls_;
      if (polls_ - polls_at_hold_ < hold->count) return;
      polls_at_hold_ = -1;
    } else if (std::holds_alternative<WaitForWait>(action)) {
      if (!in_wait) return;
    } else if (const auto* at = std::get_if<WaitCheckpoint>(&action)) {
      if (checkpoints() < at->number) return;
    } else {
      CloseGame();
    }
    script_.pop_front();
  }
}

void ScriptedHost::CloseGame() {
  closed_ = true;
  throw ProgramEnd{0};
}

void ScriptedHost::Idle() {
  // A wait makes checkpoints, so a script held until a later one goes on by itself.
  if (!script_.empty() && std::holds_alternative<WaitCheckpoint>(script_.front())) return;
  // A wait makes no polls, so a script held until more polls can never go on: close the game.
  if (!script_.empty()) {
    ran_dry_ = true;
    CloseGame();
  }
}

ErrorAnswer ScriptedHost::AskErrorReport(const ErrorReport& report) {
  reports_.push_back(report);
  if (answers_.empty()) return ErrorAnswer::kUnavailable;
  const ErrorAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void ScriptedHost::GameEnded(Picture& last_picture) noexcept {
  last_picture_ = std::make_unique<Picture>(last_picture);
}

}  // namespace korvela
