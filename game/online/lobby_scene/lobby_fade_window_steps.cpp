// The lobby flow's fade window steps. Three windows of the flow are nothing
// but a fade pair (0x82E2A624 and 0x82E2A910) or a fade pair with texts (the
// flow's message box at 0x82E2A928); each has the same five leaf steps: an
// opening Enter, a timed opening Update, a choice Update that waits for a
// request byte, a closing Enter and a timed closing Update. Every Update
// runs one fade step of its window first; the step timers and the fades are
// independent. The Draws show the session-name panel at the opacity of the
// 0x82E2A910 window and the message box at its own.
#include <initializer_list>

#include "online/lobby_scene/lobby_flow.h"
#include "online/lobby_scene/lobby_windows.h"
#include "ui/window_manager/ui_text.h"
#include "velra_pch.h"

namespace velra::game::online {

using guest::r32;

namespace {

constexpr uint32_t kFlowListWindow = 0x82E2A624;  // fade pair only
constexpr uint32_t kFlowNameWindow = 0x82E2A910;  // fade pair only
constexpr uint32_t kFlowBox = kLeaveBox;          // LobbyMessageBox
constexpr uint32_t kWindowStepTime = 0x821CE7D4;  // f32: time of the timed window steps
constexpr uint32_t kBoxLineFormat = 0x823BEE70;   // wide format of the box's first line
constexpr uint32_t kSharedText = 0x833DE328;      // the UI's shared text buffer
constexpr uint32_t kSharedTextUnits = 256;
constexpr uint32_t kLegendFormat = 0x822009A4;  // wide format: a button and its text
constexpr uint32_t kLegendPrefix = 0x8200084C;  // wide prefix of the legend line

constexpr int32_t kOpened = offsetof(LobbyFlowFlags, opened_signal);
constexpr int32_t kClosed = offsetof(LobbyFlowFlags, closed_signal);

float rest(const uint8_t* base) { return guest::load_f32(base, kFlowRest); }
float full(const uint8_t* base) { return guest::load_f32(base, kFlowFull); }

// One fade step of window W: the step every Update of W runs first.
template <uint32_t W>
void step_window(PPCContext&, uint8_t* base) {
  fade_step(base, W);
}

// Opening a window: shown at rest, the show step from its show frames,
// hidden and hide step at rest.
void open_window(uint8_t* base, uint32_t window) {
  guest::at<FadePair>(base, window).open.value = rest(base);
  open_start(base, window);
}

// A choice Update: one fade step, then the first request byte that is set
// (in table order) clears choice_open and gives its result; the request
// bytes stay as they are.
struct ChoiceRequest {
  uint8_t LobbyFlowFlags::*request;
  uint32_t result;
};
uint32_t run_choice(uint8_t* base, uint32_t window, std::initializer_list<ChoiceRequest> requests) {
  fade_step(base, window);
  LobbyFlowFlags& flags = lobby_flow_flags(base);
  for (const ChoiceRequest& r : requests) {
    if (flags.*(r.request) != 0) {
      flags.choice_open = 0;
      return r.result;
    }
  }
  return 0;
}

// Opacity of a window above rest: the panels of these Draws show.
bool visible(const uint8_t* base, uint32_t window, float& opacity) {
  opacity = open_factor(base, window);
  return opacity > rest(base);
}

// Localized text `id` in the player's language (a language byte outside the
// table's columns reads the first column).
uint32_t lobby_text(const uint8_t* base, int32_t id) {
  return ui_text::localized_text(base, id,
                                 ui_text::language_column(base, ui_text::kCurrentLanguage));
}

// Formats `values` with the wide format at `format` into `dest`, which has
// room for `units` characters: a longer text is cut to units - 1 characters,
// and the last one is always the terminator.
void format_wide_bounded(PPCContext& ctx, uint8_t* base, uint32_t dest, uint32_t units,
                         uint32_t format, std::initializer_list<uint64_t> values) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t list = frame.local(0x50);  // up to eight 8-byte value slots, below the link word
  uint32_t slot = 0;
  for (const uint64_t v : values) {
    if (slot == 8) break;
    guest::store_u64(base, list + 8 * slot++, v);
  }
  ctx.r3 = dest;
  ctx.r4 = units - 1;
  ctx.r5 = format;
  ctx.r6 = list;
  sub_829EE5A0(ctx, base);
  guest::store_u16(base, dest + 2 * (units - 1), 0);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

namespace {

constexpr TimedWait kListOpened{kWindowStepTime, kOpened, step_window<kFlowListWindow>};
constexpr TimedWait kListClosed{kWindowStepTime, kClosed, step_window<kFlowListWindow>};
constexpr TimedWait kNameOpened{kWindowStepTime, kOpened, step_window<kFlowNameWindow>};
constexpr TimedWait kNameClosed{kWindowStepTime, kClosed, step_window<kFlowNameWindow>};
constexpr TimedWait kBoxOpened{kWindowStepTime, kOpened, step_window<kFlowBox>};
constexpr TimedWait kBoxClosed{kWindowStepTime, kClosed, step_window<kFlowBox>};

void timed(PPCContext& ctx, uint8_t* base, const TimedWait& wait) {
  ctx.r3 = run_timed_wait(ctx, base, r32(ctx.r3), ctx.f1, wait);
}

// The common Enter of the window steps: reset, timer at rest, opened signal
// and choice_open cleared.
void enter(PPCContext& ctx, uint8_t* base) { enter_flow_step(ctx, base, r32(ctx.r3), 0); }

}  // namespace

// ---- the window 0x82E2A624 ----

// Opening Enter of window 0x82E2A624: r3 = the step. The common Enter, then
// the window starts opening.
PPC_FUNC_IMPL(__imp__sub_825882C8) {
  enter(ctx, base);
  open_window(base, kFlowListWindow);
}

// Timed opening Update of window 0x82E2A624: r3 = the step, f1 = frame
// step. The window's fade step; once the timer reaches the step time the
// opened signal is raised and r3 = 2, else 0.
PPC_FUNC_IMPL(__imp__sub_82588340) { timed(ctx, base, kListOpened); }

// Choice Update of window 0x82E2A624: r3 = the step. The window's fade step;
// request1 finishes with r3 = 1 (choice_open cleared), else r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82588420) {
  ctx.r3 = run_choice(base, kFlowListWindow, {{&LobbyFlowFlags::request1, 1}});
}

// Closing Enter of window 0x82E2A624: r3 = the step. The common Enter, then
// the window starts closing from where its fade is.
PPC_FUNC_IMPL(__imp__sub_825884C0) {
  enter(ctx, base);
  close_start(base, kFlowListWindow);
}

// Timed closing Update of window 0x82E2A624: as the opening one, raising the
// closed signal.
PPC_FUNC_IMPL(__imp__sub_82588528) { timed(ctx, base, kListClosed); }

// ---- the window 0x82E2A910 (the session-name panel's) ----

// Opening Enter of window 0x82E2A910: r3 = the step.
PPC_FUNC_IMPL(__imp__sub_825893C0) {
  enter(ctx, base);
  open_window(base, kFlowNameWindow);
}

// Timed opening Update of window 0x82E2A910: r3 = the step, f1 = frame step;
// r3 = 2 with the opened signal once the step time is reached, else 0.
PPC_FUNC_IMPL(__imp__sub_82589438) { timed(ctx, base, kNameOpened); }

// Choice Update of window 0x82E2A910: request1 gives r3 = 1, else r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82589518) {
  ctx.r3 = run_choice(base, kFlowNameWindow, {{&LobbyFlowFlags::request1, 1}});
}

// Closing Enter of window 0x82E2A910: r3 = the step.
PPC_FUNC_IMPL(__imp__sub_82589670) {
  enter(ctx, base);
  close_start(base, kFlowNameWindow);
}

// Timed closing Update of window 0x82E2A910: the closed signal.
PPC_FUNC_IMPL(__imp__sub_825896D8) { timed(ctx, base, kNameClosed); }

// Draw of the session-name window: the name panel at the window's opacity
// while that is above rest.
PPC_FUNC_IMPL(__imp__sub_825894E0) {
  float opacity;
  if (!visible(base, kFlowNameWindow, opacity)) return;
  ctx.f1 = opacity;
  sub_825806C8(ctx, base);
}

// Draw of the session-name window with its legend: the name panel as above,
// then, whether or not the panel shows, the one-button legend (button 65 and
// text 755) formatted into the shared text buffer, cut to its 256
// characters, at full opacity.
PPC_FUNC_IMPL(__imp__sub_825895B0) {
  float opacity;
  if (visible(base, kFlowNameWindow, opacity)) {
    ctx.f1 = opacity;
    sub_825806C8(ctx, base);
  }
  format_wide_bounded(ctx, base, kSharedText, kSharedTextUnits, kLegendFormat,
                      {65, lobby_text(base, 755)});
  ctx.r4 = 0;
  ctx.r5 = kSharedText;
  ctx.r6 = kLegendPrefix;
  ctx.f1 = full(base);
  sub_8257F730(ctx, base);
}

// ---- the flow's message box 0x82E2A928 ----

// Opening Enter of the message box: r3 = the step. The common Enter; the
// box is set hidden with caption text 1368, a first line of texts 753 and
// 754 (formatted into a 128-character stack buffer, cut to it) and an empty
// second line; then it starts opening.
PPC_FUNC_IMPL(__imp__sub_82589780) {
  enter(ctx, base);
  guest::Frame frame(ctx, base, 0x170);
  const uint32_t line = frame.local(0x60);  // kBodyUnits characters
  format_wide_bounded(ctx, base, line, kBodyUnits, kBoxLineFormat,
                      {lobby_text(base, 753), lobby_text(base, 754)});
  ctx.r3 = kFlowBox;
  ctx.r4 = lobby_text(base, 1368);
  ctx.r5 = line;
  ctx.r6 = 0;
  sub_825813D0(ctx, base);
  open_start(base, kFlowBox);
}

// Timed opening Update of the message box: the opened signal.
PPC_FUNC_IMPL(__imp__sub_82589888) { timed(ctx, base, kBoxOpened); }

// Choice Update of the message box: the box's fade step; request2 gives
// r3 = 2, else request1 gives r3 = 1 (either clears choice_open), else 0.
PPC_FUNC_IMPL(__imp__sub_82589930) {
  ctx.r3 =
      run_choice(base, kFlowBox, {{&LobbyFlowFlags::request2, 2}, {&LobbyFlowFlags::request1, 1}});
}

// Closing Enter of the message box: r3 = the step.
PPC_FUNC_IMPL(__imp__sub_82589A28) {
  enter(ctx, base);
  close_start(base, kFlowBox);
}

// Timed closing Update of the message box: the closed signal.
PPC_FUNC_IMPL(__imp__sub_82589A90) { timed(ctx, base, kBoxClosed); }

// Draw of the message box: its caption and two lines at its opacity while
// that is above rest.
PPC_FUNC_IMPL(__imp__sub_825899E0) {
  float opacity;
  if (!visible(base, kFlowBox, opacity)) return;
  ctx.r4 = kFlowBox + offsetof(LobbyMessageBox, header);
  ctx.r5 = kFlowBox + offsetof(LobbyMessageBox, body);
  ctx.r6 = kFlowBox + offsetof(LobbyMessageBox, footer);
  ctx.f1 = opacity;
  sub_8257FA10(ctx, base);
}
