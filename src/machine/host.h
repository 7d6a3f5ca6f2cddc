// What the screen services need from the world outside the game: keys, copies of the picture,
// answers to the error report, and the order to close.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "machine/key_buffer.h"
#include "machine/picture.h"

namespace korvela {

// Thrown by the service that ends the program; the game thread's entry catches it. It unwinds
// the game thread, so the program ends the same way whatever ended it.
struct ProgramEnd {
  int status = 0;
};

// The exit status after No in the error report: the error's own number.
inline constexpr int kErrorExitStatus = 9;

struct ErrorReport {
  int number = 0;
  int step = 0;
  std::string message;

  std::string Title() const;  // "Unhandled Error #9"
  std::string Text() const;   // "Line: 402\nSubscript out of range\nContinue?"
};

class Host;

// The game as a host runs it: it plays on the host until the program ends, and returns the exit
// status. A host never knows the game it hosts; the program's entry hands it over.
using HostedGame = std::function<int(Host&)>;

// Runs the game on the host and returns its exit status; a failure the game itself never reports
// is said on standard error and ends with status 1.
int RunHostedGame(const HostedGame& game, Host& host);

enum class ErrorAnswer { kYes, kNo, kUnavailable };

// Which service reaches a checkpoint, so a scripted host can count polls and waits.
enum class ServiceCall { kDraw, kPoll, kWait };

class Host {
 public:
  virtual ~Host() = default;

  virtual KeyBuffer& Keys() = 0;
  // Runs on the game thread at the top of every service call and inside every wait. A map pass
  // makes thousands of drawing calls, and most of them only count down: the host looks at every
  // poll and wait, and at the drawing call its last look named.
  void Checkpoint(Picture& picture, ServiceCall call) {
    ++checkpoints_;
    if (call == ServiceCall::kDraw) {
      --draws_before_look_;
      if (draws_before_look_ > 0) return;
    }
    draws_before_look_ = Look(picture, call);
  }
  // How many drawing calls from here would go by without a look. A copy is taken only at a look,
  // so nothing could see what those calls draw on their way: only what they leave.
  int UnseenDraws() const { return draws_before_look_ - 1; }
  // The next `count` drawing calls, no more than UnseenDraws(), are counted here with their
  // checkpoints; the caller draws what they leave in one go.
  void CountDraws(int count) {
    draws_before_look_ -= count;
    checkpoints_ += static_cast<uint64_t>(count);
  }
  // The checkpoints reached so far: one for every service call and every turn of a wait.
  uint64_t checkpoints() const { return checkpoints_; }
  // Inside a wait, between checkpoints: returns after a short while, or sooner when a key
  // arrives or the host wants something.
  virtual void Idle() = 0;
  // Shows the report and blocks until it is answered; kUnavailable when it cannot be shown.
  virtual ErrorAnswer AskErrorReport(const ErrorReport& report) = 0;
  // The services end, and with them the picture: the host sees it once more as the game left
  // it. It lives no longer than this call, so a host that shows it afterwards keeps a copy.
  virtual void GameEnded(Picture& /*last_picture*/) noexcept {}
  // The explorer's place between runs: the game gives its cell after every step that stands and
  // asks for it once, at "Continue a game". A host keeps it in its own time, never making the
  // game wait; one that keeps nothing (the default, the tests' hosts) has no place to give.
  virtual void KeepPlace(int /*cell*/) {}
  virtual std::optional<int> KeptPlace() { return std::nullopt; }

 protected:
  // For a host with nothing to do at a drawing call: it never looks at one.
  static constexpr int kNoDrawingLooks = std::numeric_limits<int>::max();
  // A host whose first look comes at the `first_look`-th drawing call, or at a poll or wait
  // before it.
  explicit Host(int first_look = 1) : draws_before_look_(first_look) {}
  // The host's look at a checkpoint: hands over a copy of the picture when its time comes, lets
  // the game rest, and throws ProgramEnd when the program must close. Returns at which drawing
  // call from here the next look comes: 1 for the very next one, and never less.
  virtual int Look(Picture& picture, ServiceCall call) = 0;

 private:
  int draws_before_look_;
  uint64_t checkpoints_ = 0;
};

}  // namespace korvela
