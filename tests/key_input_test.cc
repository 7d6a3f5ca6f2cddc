// The hosts' one key input: presses, the repeat (first after 500 ms, then every 30 ms, each one
// pressed 2 ms after its time, no more than one after a stall) and how it ends, with the trace's
// lines in their order; and when the trace is asked for.
#include "hosting/key_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace korvela {
namespace {

// Character 0 with scan code 77 or 75. The expected traces below print a key as these two numbers,
// so "key 0 77" is the right key and "key 0 75" the left.
constexpr Key kRight{0, 77};
constexpr Key kLeft{0, 75};
// The ids only have to differ from one another. A release is matched to its press by id, not by
// key: the release of kLeftId at 100 leaves the repeat of kRightId running.
constexpr int32_t kRightId = 1;
constexpr int32_t kLeftId = 2;
constexpr int32_t kShiftId = 3;

// What the platform tells the input, in order.
struct Down {
  int32_t id;
  // Empty for a press that gives no key. Such a press still ends a running repeat and gets a trace
  // line of its own.
  std::optional<Key> key;
  uint64_t time;
};
struct Up {
  int32_t id;
  uint64_t time;
};
struct FocusLost {
  uint64_t time;
};
struct Look {  // the platform's thread looks at the clock
  uint64_t now;
};
// Opens or closes the error report. It carries no time, and neither opening nor closing it writes
// a trace line.
struct Report {
  bool open;
};
using Event = std::variant<Down, Up, FocusLost, Look, Report>;

// One script of events and the complete trace it must give. The name also becomes part of the
// test's name, so it has to stay unique.
struct InputCase {
  std::string name;
  std::vector<Event> events;
  std::vector<std::string> trace;
};

class KeyInputTest : public testing::TestWithParam<InputCase> {};

TEST_P(KeyInputTest, PressesAndTracesInOrder) {
  KeyBuffer keys;
  std::vector<std::string> lines;
  // The lambda holds a reference to lines, so lines is declared first and outlives the trace. Each
  // view is copied into a string of its own before the call returns.
  const Trace trace(true, [&lines](std::string_view line) { lines.emplace_back(line); });
  KeyInput input(keys, trace);
  for (const Event& event : GetParam().events) {
    // An event holds exactly one alternative, so just one of these five lines acts in each round.
    if (const auto* down = std::get_if<Down>(&event)) input.Down(down->id, down->key, down->time);
    if (const auto* up = std::get_if<Up>(&event)) input.Up(up->id, up->time);
    if (const auto* lost = std::get_if<FocusLost>(&event)) input.FocusLost(lost->time);
    if (const auto* look = std::get_if<Look>(&event)) input.PressDue(look->now);
    if (const auto* report = std::get_if<Report>(&event)) input.SetReportOpen(report->open);
  }
  // The whole list is compared, so an extra, missing or misplaced line fails too. The name tells
  // which case it was.
  EXPECT_EQ(lines, GetParam().trace) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyInputTest,
    testing::Values(
        InputCase{"a tap presses once",
                  {Down{kRightId, kRight, 1000}, Up{kRightId, 1100}, Look{5000}},
                  {"trace: 1000 key 0 77 kept", "trace: 1100 release"}},
        // The first repeat falls due 500 ms after the press, and is pressed 2 ms after that.
        InputCase{"the first repeat waits for its grace",
                  {Down{kRightId, kRight, 1000}, Look{1501}},
                  {"trace: 1000 key 0 77 kept"}},
        InputCase{"the first repeat comes half a second after the press",
                  {Down{kRightId, kRight, 1000}, Look{1502}, Look{1531}, Look{1532}},
                  {"trace: 1000 key 0 77 kept", "trace: 1500 key 0 77 kept repeat",
                   "trace: 1530 key 0 77 kept repeat"}},
        // The release gives every repeat due before it, even those whose grace has not run out.
        InputCase{"a release ends the repeat at the key's own time",
                  {Down{kRightId, kRight, 0}, Look{520}, Up{kRightId, 590}, Look{5000}},
                  {"trace: 0 key 0 77 kept", "trace: 500 key 0 77 kept repeat",
                   "trace: 530 key 0 77 kept repeat", "trace: 560 key 0 77 kept repeat",
                   "trace: 590 key 0 77 kept repeat", "trace: 590 release"}},
        InputCase{"a late look gives every repeat the holding time calls for",
                  {Down{kRightId, kRight, 0}, Look{652}},
                  {"trace: 0 key 0 77 kept", "trace: 500 key 0 77 kept repeat",
                   "trace: 530 key 0 77 kept repeat", "trace: 560 key 0 77 kept repeat",
                   "trace: 590 key 0 77 kept repeat", "trace: 620 key 0 77 kept repeat",
                   "trace: 650 key 0 77 kept repeat"}},
        InputCase{
            "another key ends the repeat, and repeats itself",
            {Down{kRightId, kRight, 0}, Down{kLeftId, kLeft, 545}, Up{kRightId, 600}, Look{1047}},
            {"trace: 0 key 0 77 kept", "trace: 500 key 0 77 kept repeat",
             "trace: 530 key 0 77 kept repeat", "trace: 545 repeat ended by another key",
             "trace: 545 key 0 75 kept", "trace: 1045 key 0 75 kept repeat"}},
        InputCase{"a press without a key ends the repeat and repeats nothing",
                  {Down{kRightId, kRight, 0}, Down{kShiftId, std::nullopt, 510}, Look{5000}},
                  {"trace: 0 key 0 77 kept", "trace: 500 key 0 77 kept repeat",
                   "trace: 510 repeat ended by another key", "trace: 510 press without key"}},
        InputCase{
            "the focus leaving ends the repeat",
            {Down{kRightId, kRight, 0}, FocusLost{505}, Look{5000}, Up{kRightId, 6000}},
            {"trace: 0 key 0 77 kept", "trace: 500 key 0 77 kept repeat", "trace: 505 focus lost"}},
        InputCase{"the focus leaving with no key held", {FocusLost{10}}, {"trace: 10 focus lost"}},
        InputCase{"another key's release leaves the repeat alone",
                  {Down{kRightId, kRight, 0}, Up{kLeftId, 100}, Look{502}},
                  {"trace: 0 key 0 77 kept", "trace: 500 key 0 77 kept repeat"}},
        // A look a quarter second late still gives all eight repeats due; one more is a stall.
        InputCase{"a look eight repeats late gives all eight",
                  {Down{kRightId, kRight, 0}, Look{712}},
                  {"trace: 0 key 0 77 kept", "trace: 500 key 0 77 kept repeat",
                   "trace: 530 key 0 77 kept repeat", "trace: 560 key 0 77 kept repeat",
                   "trace: 590 key 0 77 kept repeat", "trace: 620 key 0 77 kept repeat",
                   "trace: 650 key 0 77 kept repeat", "trace: 680 key 0 77 kept repeat",
                   "trace: 710 key 0 77 kept repeat"}},
        InputCase{"a look nine repeats late comes after a stall and presses one",
                  {Down{kRightId, kRight, 0}, Look{742}},
                  {"trace: 0 key 0 77 kept", "trace: 740 repeats after a stall skipped 8",
                   "trace: 740 key 0 77 kept repeat"}},
        // Stopped for five seconds with the key held: one repeat, then the repeat goes on from
        // the look, every 30 ms.
        InputCase{
            "a stall with the key held presses one repeat and goes on from there",
            {Down{kRightId, kRight, 0}, Look{502}, Look{5002}, Look{5032}, Up{kRightId, 5040}},
            {"trace: 0 key 0 77 kept", "trace: 500 key 0 77 kept repeat",
             "trace: 5000 repeats after a stall skipped 149", "trace: 5000 key 0 77 kept repeat",
             "trace: 5030 key 0 77 kept repeat", "trace: 5040 release"}},
        // The key went up during the stall; the release is timed when it is seen, after it.
        InputCase{"a key released during a stall presses nothing after it",
                  {Down{kRightId, kRight, 0}, Look{100}, Up{kRightId, 5000}, Look{6000}},
                  {"trace: 0 key 0 77 kept", "trace: 5000 repeats after a stall skipped 151",
                   "trace: 5000 release"}},
        InputCase{"another key after a stall ends the repeat with nothing pressed for it",
                  {Down{kRightId, kRight, 0}, Down{kLeftId, kLeft, 3000}, Up{kLeftId, 3010}},
                  {"trace: 0 key 0 77 kept", "trace: 3000 repeats after a stall skipped 84",
                   "trace: 3000 repeat ended by another key", "trace: 3000 key 0 75 kept",
                   "trace: 3010 release"}},
        InputCase{"the focus lost after a stall presses nothing",
                  {Down{kRightId, kRight, 0}, FocusLost{3000}},
                  {"trace: 0 key 0 77 kept", "trace: 3000 repeats after a stall skipped 84",
                   "trace: 3000 focus lost"}},
        InputCase{"the report stops the repeat, and keys typed into it do not repeat",
                  {Down{kRightId, kRight, 0}, Report{true}, Down{kLeftId, kLeft, 700}, Look{2000},
                   Report{false}, Look{3000}, Up{kLeftId, 3100}},
                  {"trace: 0 key 0 77 kept", "trace: 700 key 0 75 kept"}}),
    [](const testing::TestParamInfo<InputCase>& info) {
      std::string name;
      for (const char c : info.param.name) name += std::isalnum(c) ? c : '_';
      return name;
    });

TEST(KeyInput, KeysGoIntoTheBufferUntilItIsFull) {
  KeyBuffer keys;
  std::vector<std::string> lines;
  const Trace trace(true, [&lines](std::string_view line) { lines.emplace_back(line); });
  KeyInput input(keys, trace);
  // Held from 0: the press and the repeats at 500, 530, ..., 890 fill the 15 places; the repeat
  // at 920 is lost, but counts as a press.
  input.Down(kRightId, kRight, 0);
  for (uint64_t now = 502; now <= 922; now += KeyRepeat::kIntervalMs) input.PressDue(now);
  EXPECT_EQ(keys.Size(), KeyBuffer::kCapacity);
  EXPECT_EQ(keys.PressCount(), 16u);
  EXPECT_EQ(lines.back(), "trace: 920 key 0 77 lost repeat");
  for (int i = 0; i < KeyBuffer::kCapacity; ++i) EXPECT_EQ(keys.Take(), kRight);
}

TEST(KeyInput, APressWakesARestingGame) {
  KeyBuffer keys;
  const Trace trace;
  Wakeup wakeup;
  KeyInput input(keys, trace, &wakeup);
  // The press comes before the rest begins, so the wakeup has to remember it. A press without a
  // key is enough to wake.
  input.Down(kShiftId, std::nullopt, 0);
  // Woken already: the rest ends at once rather than at its end an hour away.
  const auto before = std::chrono::steady_clock::now();
  wakeup.RestUntil(before + std::chrono::hours(1));
  // A generous limit for a slow machine, yet far below the hour that an unwoken rest would take.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::minutes(1));
  // A press without a key counts as a press as well.
  EXPECT_EQ(keys.PressCount(), 1u);
}

TEST(Trace, APageNamesTheCheckpointOfItsKeyLines) {
  std::vector<std::string> lines;
  Trace trace(true, [&lines](std::string_view line) { lines.emplace_back(line); });
  // The note is added to the end of key lines and brings its own leading space. Plain lines, such
  // as the copy line below, go without it.
  trace.SetKeyNote([] { return std::string(" at 42"); });
  // The two flags say that the key was kept and that it is no repeat. The character is written as
  // its number, 97 for 'a'.
  trace.KeyPress(7, Key{'a', 30}, true, false);
  trace.PressWithoutKey(8);
  trace.Line(9, "copy 42");
  EXPECT_EQ(lines,
            (std::vector<std::string>{"trace: 7 key 97 30 kept at 42",
                                      "trace: 8 press without key at 42", "trace: 9 copy 42"}));
}

TEST(Trace, IsAskedForByTheWordsForYesAlone) {
  for (const char* yes : {"1", "yes", "true", "on", "YES", "True", "On"}) {
    EXPECT_TRUE(TraceAsked(yes)) << yes;
  }
  for (const char* no :
       {"0", "no", "false", "off", "OFF", "", "2", "10", "yes ", " 1", "y", "enable"}) {
    EXPECT_FALSE(TraceAsked(no)) << '"' << no << '"';
  }
  EXPECT_FALSE(TraceAsked(nullptr));
}

// A text of several lines, such as the error report's, is a trace line each, each with the
// prefix; a byte that is no printable ASCII is written as \xNN, so no line can hold a control.
TEST(Trace, EveryLineOfATextGetsThePrefix) {
  std::vector<std::string> lines;
  const Trace trace(true, [&lines](std::string_view line) { lines.emplace_back(line); });
  trace.Line(402, "report text Line: 402\nSubscript out of range\nContinue?");
  trace.Line(403, "a\x1b[2J\tb\r\n");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "trace: 402 report text Line: 402",
                       "trace: 402 Subscript out of range",
                       "trace: 402 Continue?",
                       "trace: 403 a\\x1B[2J\\x09b\\x0D",
                   }));
}

TEST(Trace, WritesNothingUnlessAskedFor) {
  int lines = 0;
  // The sink counts its calls, so the test shows that a trace switched off never reaches it, for
  // key lines and plain lines alike.
  const Trace trace(false, [&lines](std::string_view) { ++lines; });
  trace.KeyPress(1, Key{'a', 30}, true, false);
  trace.Line(2, "release");
  EXPECT_EQ(lines, 0);
}

}  // namespace
}  // namespace korvela
