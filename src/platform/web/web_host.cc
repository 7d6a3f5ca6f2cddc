// The page's host: pacing by yields, the canvas copies, keys and their repeat, the report
// dialog, the end of the game, and the page's calls into it.
#include "platform/web/web_host.h"

#include <emscripten/emscripten.h>

#include <cinttypes>
#include <cstdio>

#include "hosting/pixel_conversion.h"
#include "platform/web/dom_keys.h"

// The page's side, in page.js: these only pass the call on to it.
EM_JS(void, korvela_page_present, (const uint32_t* rgba, double checkpoint),
      { Module.korvelaPage.present(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4), checkpoint); });
EM_ASYNC_JS(void, korvela_page_rest, (double ms), { await Module.korvelaPage.rest(ms); });
EM_ASYNC_JS(int, korvela_page_ask, (const char* title, const char* text),
            { return await Module.korvelaPage.ask(UTF8ToString(title), UTF8ToString(text)); });
EM_JS(void, korvela_page_ended, (int status), { Module.korvelaPage.ended(status); });
EM_JS(void, korvela_page_trace, (const char* line), { console.log(UTF8ToString(line)); });
// Tells the page that the game has started; whether the page asks for the trace.
EM_JS(int, korvela_page_started, (), { return Module.korvelaPage.started() ? 1 : 0; });

namespace korvela {
namespace {

// A key-up that the browser timed before a repeat fell due can still be on its way to the page
// when the repeat falls due: a repeat is pressed only this long after its time, after a yield.
constexpr double kRepeatGraceMs = 2;

// The page's clock, on which its events are timed too: milliseconds, as a PaceTime.
PaceTime PageNow() { return PaceTime(static_cast<int64_t>(emscripten_get_now() * 1000)); }
double Milliseconds(PaceTime time) { return static_cast<double>(time.count()) / 1000; }

// The answers of the page's dialog.
constexpr int kAnsweredNo = 0;
constexpr int kAnsweredYes = 1;

// The locks as the page passes them: one bit each.
constexpr int kShiftBit = 1;
constexpr int kCapsLockBit = 2;
constexpr int kNumLockBit = 4;

WebHost* page_host = nullptr;

}  // namespace

WebHost::WebHost() : rgba_(kPixelCount) {
  // The first copy falls due at once, so the page shows a picture at once.
  schedule_.Publish(PageNow(), true);
}

int WebHost::Run(const HostedGame& game) {
  page_host = this;
  trace_ = korvela_page_started() != 0;
  const int status = RunHostedGame(game, *this);
  // The canvas keeps the picture of the moment the game ended.
  if (picture_ != nullptr) Present(*picture_);
  TraceLine("ended " + std::to_string(status));
  korvela_page_ended(status);
  page_host = nullptr;
  return status;
}

void WebHost::Checkpoint(Picture& picture, ServiceCall call) {
  ++checkpoints_;
  picture_ = &picture;
  // Keys pressed from here until the service goes on are seen by this very call.
  in_checkpoint_ = true;
  if (copy_owed_ && schedule_.visible()) copy_owed_ = !Present(picture);
  if (call == ServiceCall::kPoll) AtPoll();
  // The clock is a call out to the page, and a map pass makes thousands of checkpoints.
  if (pacer_.TimeToLook(call)) Look(picture, call);
  in_checkpoint_ = false;
}

void WebHost::AtPoll() {
  const uint64_t finished = pacer_.keys_finished();
  pacer_.AtPoll(PageNow(), keys_.TakeCount());
  // The pass that took the last key has ended, its step drawn: the latency's figure ends at the
  // first copy after this checkpoint.
  if (trace_ && pacer_.keys_finished() != finished && keys_.Size() == 0) {
    TraceLine("key pass drawn at " + std::to_string(checkpoints_));
  }
}

void WebHost::Look(Picture& picture, ServiceCall call) {
  PaceTime now = PageNow();
  // A wait's checkpoints come between its rests in Idle, yields to the page already.
  if (call == ServiceCall::kWait) PressRepeats(Milliseconds(now));
  bool run_for_owed_copy = false;
  for (;;) {
    const Pacer::Look look =
        pacer_.At(now, schedule_, {keys_.Size() > 0, keys_.TakeCount()}, false, call);
    // Only here, not in the shared rule: the window asks again for a copy that the game gave
    // unchanged, and the page has no window thread to do so. So a copy that falls due before
    // anything was drawn since the last one (the page woke the game late) is owed: the game
    // runs on to its next look, and the copy goes on the canvas once something is drawn, never
    // the last copy's moment twice. A wait draws nothing and owes nothing.
    if (look.deliver && !Present(picture) && call != ServiceCall::kWait) {
      copy_owed_ = true;
      run_for_owed_copy = true;
    }
    // Only here too: the page's events wait while the game runs, so a repeat falling due first
    // lets the page have its say, as the window's thread would at once. The key may have gone
    // up meanwhile.
    const bool repeat_due = call != ServiceCall::kWait && repeat_.active() &&
                            repeat_.next_due() + kRepeatGraceMs <= Milliseconds(now);
    if ((look.decision.run || run_for_owed_copy) && !repeat_due) return;
    Rest(repeat_due ? now : look.decision.rest_until);
    now = PageNow();
    PressRepeats(Milliseconds(now) - kRepeatGraceMs);
  }
}

void WebHost::Idle() {
  // Nothing is drawn between a wait's checkpoints: it rests until the copy it heads for, or,
  // when the page cannot be seen, as long as any rest.
  Rest(schedule_.visible() ? pacer_.NextCopy(schedule_) : PageNow() + kLongestRest);
}

bool WebHost::Present(Picture& picture) {
  if (!picture.TakeChanged()) return false;
  ConvertPixels(picture.pixels(), rgba_.data(), PixelOrder::kRgbaBytes);
  korvela_page_present(rgba_.data(), static_cast<double>(checkpoints_));
  if (trace_) TraceLine("copy " + std::to_string(checkpoints_));
  return true;
}

void WebHost::Rest(PaceTime until) {
  double until_ms = Milliseconds(until);
  // A held key's repeat falls due during the rest: the rest ends for it.
  if (repeat_.active() && repeat_.next_due() + kRepeatGraceMs < until_ms) {
    until_ms = static_cast<double>(repeat_.next_due()) + kRepeatGraceMs;
  }
  const double ms = until_ms - emscripten_get_now();
  korvela_page_rest(ms > 0 ? ms : 0);
}

void WebHost::PressRepeats(double time) {
  if (time < 0) return;
  uint64_t due = repeat_.next_due();
  const int count = repeat_.TakeDue(static_cast<uint64_t>(time));
  for (int i = 0; i < count; ++i, due += KeyRepeat::kIntervalMs) {
    TraceKey(repeat_.key(), keys_.Press(repeat_.key()), true, static_cast<double>(due));
  }
}

void WebHost::EndRepeat(double time, const char* why) {
  if (!repeat_.active()) return;
  PressRepeats(time);
  repeat_.Stop();
  TraceLine(why, time);
}

void WebHost::KeyDown(std::string_view code, KeyLocks locks, double time) {
  // Another key going down ends the repeat of the one held before.
  EndRepeat(time, "repeat ended by another key");
  const int index = DomKeyIndex(code);
  const std::optional<Key> key =
      index == kNoDomKey ? std::nullopt : PcKeyCodes(kDomKeys[index].name, locks);
  if (!key) {
    keys_.PressWithoutKey();
    TraceLine("press without key at " + std::to_string(SeenAt()), time);
    return;
  }
  TraceKey(*key, keys_.Press(*key), false, time);
  // The report takes the player's attention: a key typed into it does not repeat.
  if (!report_open_) repeat_.Start(index, *key, static_cast<uint64_t>(time));
}

void WebHost::KeyUp(std::string_view code, double time) {
  const int index = DomKeyIndex(code);
  if (index != kNoDomKey && repeat_.Holds(index)) EndRepeat(time, "release");
}

void WebHost::FocusLost(double time) { EndRepeat(time, "focus lost"); }

void WebHost::SetHidden(bool hidden) {
  // The page's listener wakes a resting game after this.
  schedule_.Publish(schedule_.next_copy(), !hidden);
  TraceLine(hidden ? "hidden" : "shown");
}

ErrorAnswer WebHost::AskErrorReport(const ErrorReport& report) {
  // The canvas shows the picture of the moment the report came up.
  if (picture_ != nullptr) Present(*picture_);
  repeat_.Stop();
  report_open_ = true;
  const std::string title = report.Title();
  const std::string text = report.Text();
  if (trace_) {
    TraceLine("report " + title);
    TraceLine("report text " + text);
  }
  const int answer = korvela_page_ask(title.c_str(), text.c_str());
  report_open_ = false;
  // A dialog closed without a button counts as Yes: the player loses nothing by it.
  TraceLine(answer == kAnsweredNo    ? "answer no"
            : answer == kAnsweredYes ? "answer yes"
                                     : "answer closed");
  return answer == kAnsweredNo ? ErrorAnswer::kNo : ErrorAnswer::kYes;
}

void WebHost::TraceLine(const std::string& text, double time) const {
  if (!trace_) return;
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "trace: %" PRIu64 " ",
                static_cast<uint64_t>(time >= 0 ? time : emscripten_get_now()));
  korvela_page_trace((stamp + text).c_str());
}

void WebHost::TraceKey(Key key, bool kept, bool repeat, double time) const {
  if (!trace_) return;
  char line[96];
  std::snprintf(line, sizeof line, "key %d %d %s%s at %" PRIu64, key.character, key.scan_code,
                kept ? "kept" : "lost", repeat ? " repeat" : "", SeenAt());
  TraceLine(line, time);
}

}  // namespace korvela

// The page's listeners call these; they run only while the game yields.
extern "C" {

EMSCRIPTEN_KEEPALIVE void korvela_key_down(const char* code, int locks, double time) {
  if (korvela::page_host == nullptr) return;
  korvela::page_host->KeyDown(code,
                              {.shift = (locks & korvela::kShiftBit) != 0,
                               .caps_lock = (locks & korvela::kCapsLockBit) != 0,
                               .num_lock = (locks & korvela::kNumLockBit) != 0},
                              time);
}

EMSCRIPTEN_KEEPALIVE void korvela_key_up(const char* code, double time) {
  if (korvela::page_host != nullptr) korvela::page_host->KeyUp(code, time);
}

EMSCRIPTEN_KEEPALIVE void korvela_focus_lost(double time) {
  if (korvela::page_host != nullptr) korvela::page_host->FocusLost(time);
}

EMSCRIPTEN_KEEPALIVE void korvela_visibility(int hidden) {
  if (korvela::page_host != nullptr) korvela::page_host->SetHidden(hidden != 0);
}

}  // extern "C"
