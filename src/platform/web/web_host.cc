// The page's host: pacing by yields, the canvas copies, keys and their repeat, the report
// dialog, the end of the game, and the page's calls into it.
#include "platform/web/web_host.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "platform/web/dom_keys.h"
#include "platform/web/page_display.h"

// The page's side, in page.js: these only pass the call on to it.
EM_ASYNC_JS(void, korvela_page_rest, (double ms), { await Module.korvelaPage.rest(ms); });
EM_ASYNC_JS(int, korvela_page_ask, (const char* title, const char* text),
            { return await Module.korvelaPage.ask(UTF8ToString(title), UTF8ToString(text)); });
EM_JS(void, korvela_page_ended, (int status), { Module.korvelaPage.ended(status); });
EM_JS(void, korvela_page_trace, (const char* line),
      { Module.korvelaPage.traced(UTF8ToString(line)); });
// The place kept in the page's storage into `buffer`: its length in bytes, or -1 for none. A text
// longer than the buffer gives the buffer's size. Its body is JavaScript, which clang-format
// would break (=== is not C++).
// clang-format off
EM_JS(int, korvela_page_kept_place, (char* buffer, int size), {
  const text = Module.korvelaPage.keptPlace();
  if (text === null) return -1;
  const length = lengthBytesUTF8(text);
  if (length >= size) return size;
  stringToUTF8(text, buffer, size);
  return length;
});
// clang-format on
EM_JS(void, korvela_page_keep_place, (const char* text),
      { Module.korvelaPage.keepPlace(UTF8ToString(text)); });
// Tells the page that the game has started; whether the page asks for the trace.
EM_JS(int, korvela_page_started, (), { return Module.korvelaPage.started() ? 1 : 0; });

namespace korvela {
namespace {

// The page's clock, on which its events are timed too: milliseconds, as a PaceTime.
PaceTime PageNow() { return PaceTime(static_cast<int64_t>(emscripten_get_now() * 1000)); }
uint64_t PageMilliseconds(double time) { return time > 0 ? static_cast<uint64_t>(time) : 0; }

// The answers of the page's dialog.
constexpr int kAnsweredNo = 0;
constexpr int kAnsweredYes = 1;

// The locks as the page passes them: one bit each.
constexpr int kShiftBit = 1;
constexpr int kCapsLockBit = 2;
constexpr int kNumLockBit = 4;

WebHost* page_host = nullptr;

// The buttons of the Gamepad API's standard mapping by what they press; the others press a key
// as well, so any button goes on where any key does.
std::optional<PadControl> StandardButton(int button) {
  switch (button) {
    case 0:
      return PadControl::kSouth;
    case 1:
      return PadControl::kEast;
    case 8:
      return PadControl::kBack;
    case 9:
      return PadControl::kStart;
    case 12:
      return PadControl::kDpadUp;
    case 13:
      return PadControl::kDpadDown;
    case 14:
      return PadControl::kDpadLeft;
    case 15:
      return PadControl::kDpadRight;
    default:
      return OtherButton(button);
  }
}

}  // namespace

// The desktop's rule, with the game giving every copy itself on a grid: the page has no thread
// that presents on a clock of its own. The page's timers end rests late; the rule's run-ups begin
// as much earlier. The page has one thread, so the game's rests end for the repeats as well.
WebHost::WebHost()
    : PacedHost(Pacing::kPaced, CopySchedule::Timing::kOnAGrid, Trace(), nullptr, *this) {
  // The first copy falls due at once, so the page shows a picture at once.
  schedule().Publish(PageNow(), true);
}

int WebHost::Run(const HostedGame& game) {
  page_host = this;
  const bool traced = korvela_page_started() != 0;
  trace() = Trace(traced, [](std::string_view line) {
    const std::string text(line);
    korvela_page_trace(text.c_str());
  });
  trace().SetKeyNote([this] { return " at " + std::to_string(SeenAt()); });
  if (can_continue_ != nullptr) {
    // One byte more than a kept place may have tells a text that is too large.
    std::string text(kKeptPlaceMaxBytes + 1, '\0');
    const int length = korvela_page_kept_place(text.data(), static_cast<int>(text.size()));
    if (length >= 0) {
      text.resize(static_cast<size_t>(length));
      kept_place_ = ReadKeptPlace(text, can_continue_);
      if (!kept_place_) {
        std::fprintf(stderr,
                     "korvela: the page's storage holds no place the explorer can go back to; "
                     "\"Continue a game\" does nothing, and the next step replaces it\n");
      }
    }
  }
  const int status = RunHostedGame(game, *this);
  trace().Line(PageMilliseconds(emscripten_get_now()), "ended " + std::to_string(status));
  korvela_page_ended(status);
  page_host = nullptr;
  return status;
}

void WebHost::KeyPassDrawn() {
  trace().Line(PageMilliseconds(emscripten_get_now()),
               "key pass drawn at " + std::to_string(checkpoints()));
}

void WebHost::KeepPlace(int cell) {
  if (can_continue_ != nullptr) korvela_page_keep_place(KeptPlaceText(cell).c_str());
}

void WebHost::GameEnded(Picture& last_picture) noexcept {
  HandOver(last_picture);
  LetGoOfPicture();
}

PaceTime WebHost::Now() { return PageNow(); }

bool WebHost::HandOver(Picture& picture) {
  const RowSet rows = shown_.TakeChanges(picture);
  if (rows.Empty()) return false;
  // Only the rows that changed go to the canvases, which keep the rest.
  PageDisplay::Get().Show(picture, rows, static_cast<double>(checkpoints()));
  trace().Line(PageMilliseconds(emscripten_get_now()), "copy " + std::to_string(checkpoints()));
  return true;
}

void WebHost::RestUntil(PaceTime until) {
  const double ms = static_cast<double>(until.count()) / 1000 - emscripten_get_now();
  korvela_page_rest(ms > 0 ? ms : 0);
}

void WebHost::KeyDown(std::string_view code, KeyLocks locks, double time) {
  const int index = DomKeyIndex(code);
  input().Down(index, index == kNoDomKey ? std::nullopt : PcKeyCodes(kDomKeys[index].name, locks),
               PageMilliseconds(time));
}

void WebHost::KeyUp(std::string_view code, double time) {
  const int index = DomKeyIndex(code);
  if (index != kNoDomKey) input().Up(index, PageMilliseconds(time));
}

void WebHost::FocusLost(double time) { input().FocusLost(PageMilliseconds(time)); }

PadKeys* WebHost::Pad(int pad) {
  if (pad < 0 || pad >= static_cast<int>(pads_.size())) return nullptr;
  if (!pads_[pad]) pads_[pad].emplace(pad);
  return &*pads_[pad];
}

void WebHost::PadButton(int pad, int button, bool down, double time) {
  const std::optional<PadControl> control = StandardButton(button);
  PadKeys* keys = Pad(pad);
  if (control && keys != nullptr) keys->Set(*control, down, PageMilliseconds(time), input());
}

void WebHost::PadStick(int pad, double x, double y, double time) {
  if (PadKeys* keys = Pad(pad)) keys->SetStick(x, y, PageMilliseconds(time), input());
}

void WebHost::PadGone(int pad, double time) {
  PadKeys* keys = Pad(pad);
  if (keys == nullptr) return;
  // Whatever the pad held goes up with it, so a held direction stops repeating.
  keys->ReleaseAll(PageMilliseconds(time), input());
  pads_[pad].reset();
  trace().Line(PageMilliseconds(time), "gamepad " + std::to_string(pad) + " removed");
}

void WebHost::SetHidden(bool hidden) {
  // The page's listener wakes a resting game after this.
  schedule().Publish(schedule().next_copy(), !hidden);
  trace().Line(PageMilliseconds(emscripten_get_now()), hidden ? "hidden" : "shown");
}

ErrorAnswer WebHost::AskErrorReport(const ErrorReport& report) {
  // The canvas shows the picture of the moment the report came up.
  if (looked_at() != nullptr) HandOver(*looked_at());
  input().SetReportOpen(true);
  const std::string title = report.Title();
  const std::string text = report.Text();
  const uint64_t now = PageMilliseconds(emscripten_get_now());
  trace().Line(now, "report " + title);
  trace().Line(now, "report text " + text);
  const int answer = korvela_page_ask(title.c_str(), text.c_str());
  input().SetReportOpen(false);
  // A dialog closed without a button counts as Yes: the player loses nothing by it.
  trace().Line(PageMilliseconds(emscripten_get_now()), answer == kAnsweredNo    ? "answer no"
                                                       : answer == kAnsweredYes ? "answer yes"
                                                                                : "answer closed");
  return answer == kAnsweredNo ? ErrorAnswer::kNo : ErrorAnswer::kYes;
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

EMSCRIPTEN_KEEPALIVE void korvela_pad_button(int pad, int button, int down, double time) {
  if (korvela::page_host != nullptr) korvela::page_host->PadButton(pad, button, down != 0, time);
}

EMSCRIPTEN_KEEPALIVE void korvela_pad_stick(int pad, double x, double y, double time) {
  if (korvela::page_host != nullptr) korvela::page_host->PadStick(pad, x, y, time);
}

// What a pad's button answers in the report, for the page's dialog: what the key it presses
// answers, Yes for A's (Return), No for B's (Escape), or -1 for neither.
EMSCRIPTEN_KEEPALIVE int korvela_pad_answer(int button) {
  const std::optional<korvela::PadControl> control = korvela::StandardButton(button);
  if (!control) return -1;
  using korvela::PadControl;
  using korvela::PadControlKey;
  const korvela::Key key = PadControlKey(*control);
  if (key == PadControlKey(PadControl::kSouth)) return korvela::kAnsweredYes;
  if (key == PadControlKey(PadControl::kEast)) return korvela::kAnsweredNo;
  return -1;
}

EMSCRIPTEN_KEEPALIVE void korvela_pad_gone(int pad, double time) {
  if (korvela::page_host != nullptr) korvela::page_host->PadGone(pad, time);
}

}  // extern "C"
