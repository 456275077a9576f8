// The lobby flow's small leaf-step operations: timed pauses that raise a
// signal byte of the flow when their time is up, waits on the console's
// system user interface and on words of the lobby scene record, two plain
// Enters, a plain timer, the member card's fade step, the Draws that only
// draw the one-button legend or the lobby panel, and the base destructor in
// its separate form. Every timed pause is a row over the flow's timed wait;
// their steps' timers are set to rest by the Enter of the step that uses
// them.
#include "online/lobby_scene/lobby_flow.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "online/lobby_scene/lobby_windows.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::r32;

namespace {

constexpr uint32_t kSystemUiShown = 0x8342D6D4;   // parameter of the last system-UI notification
constexpr uint32_t kSystemUiPeriod = 0x823EBB70;  // f32: the system-UI wait's timer period
constexpr uint32_t kLobbyPanel = 0x82E2AE78;      // the lobby panel record

constexpr int32_t kOpened = offsetof(LobbyFlowFlags, opened_signal);
constexpr int32_t kClosed = offsetof(LobbyFlowFlags, closed_signal);

// The timed pauses: (limit float, signal byte or none); no window step.
constexpr TimedWait kPause2778Closed{0x821E2778, kClosed, nullptr};
constexpr TimedWait kPause2778Opened{0x821E2778, kOpened, nullptr};
constexpr TimedWait kPauseE7D4Closed{0x821CE7D4, kClosed, nullptr};
constexpr TimedWait kPauseE7D4Opened{0x821CE7D4, kOpened, nullptr};
constexpr TimedWait kPauseE7D4{0x821CE7D4, kNoSignal, nullptr};
constexpr TimedWait kPauseFullOpened{kFlowFull, kOpened, nullptr};
constexpr TimedWait kPauseFullClosed{kFlowFull, kClosed, nullptr};
constexpr TimedWait kPauseFull{kFlowFull, kNoSignal, nullptr};
constexpr TimedWait kPause2840Closed{0x821E2840, kClosed, nullptr};
constexpr TimedWait kPause2790Opened{0x821E2790, kOpened, nullptr};
constexpr TimedWait kPause2790Closed{0x821E2790, kClosed, nullptr};

// A timed pause: r3 = the step, f1 = frame step; r3 = 2 once the timer has
// reached the limit (the signal set, again on every later call), else 0.
void pause(PPCContext& ctx, uint8_t* base, const TimedWait& wait) {
  ctx.r3 = run_timed_wait(ctx, base, r32(ctx.r3), ctx.f1, wait);
}

float timer_after(const PPCContext& ctx, const uint8_t* base, uint32_t step) {
  return static_cast<float>(static_cast<double>(guest::load_f32(base, step + kStepTimer)) + ctx.f1);
}

}  // namespace

// ---- timed pauses ----

// Pause of the time at 0x821E2778 that raises the closed signal.
PPC_FUNC_IMPL(__imp__sub_82587908) { pause(ctx, base, kPause2778Closed); }
// Pause of the time at 0x821CE7D4 that raises the closed signal.
PPC_FUNC_IMPL(__imp__sub_82587B40) { pause(ctx, base, kPauseE7D4Closed); }
// Pause of one frame step's worth of time that raises the opened signal.
PPC_FUNC_IMPL(__imp__sub_82587F38) { pause(ctx, base, kPauseFullOpened); }
// Pause of one frame step's worth of time that raises the closed signal.
PPC_FUNC_IMPL(__imp__sub_82587FE8) { pause(ctx, base, kPauseFullClosed); }
// Pause of one frame step's worth of time; only the result tells.
PPC_FUNC_IMPL(__imp__sub_82587FC0) { pause(ctx, base, kPauseFull); }
// Pause of the time at 0x821CE7D4; only the result tells.
PPC_FUNC_IMPL(__imp__sub_82588C88) { pause(ctx, base, kPauseE7D4); }
// Pause of the time at 0x821CE7D4 that raises the opened signal.
PPC_FUNC_IMPL(__imp__sub_825892C0) { pause(ctx, base, kPauseE7D4Opened); }
// Pause of the time at 0x821E2840 that raises the closed signal.
PPC_FUNC_IMPL(__imp__sub_82589380) { pause(ctx, base, kPause2840Closed); }
// Pause of the time at 0x821E2778 that raises the opened signal.
PPC_FUNC_IMPL(__imp__sub_8258AB08) { pause(ctx, base, kPause2778Opened); }
// Pause of the time at 0x821E2790 that raises the opened signal.
PPC_FUNC_IMPL(__imp__sub_8258BC50) { pause(ctx, base, kPause2790Opened); }
// Pause of the time at 0x821E2790 that raises the closed signal.
PPC_FUNC_IMPL(__imp__sub_8258BCA0) { pause(ctx, base, kPause2790Closed); }

// ---- waits ----

// Wait for the console's system user interface to close: r3 = the step,
// f1 = frame step. The timer runs on and starts again at rest once it is
// past the period; r3 = 2 while the system-UI word reads 0, else 0.
PPC_FUNC_IMPL(__imp__sub_82589280) {
  const uint32_t step = r32(ctx.r3);
  float timer = timer_after(ctx, base, step);
  if (timer > guest::load_f32(base, kSystemUiPeriod)) timer = guest::load_f32(base, kFlowRest);
  guest::store_f32(base, step + kStepTimer, timer);
  ctx.r3 = guest::load_u32(base, kSystemUiShown) == 0 ? 2 : 0;
}

// Wait on the lobby scene's member phase: r3 = 0 while it is 2; any other
// value clears choice_open and gives r3 = 2.
PPC_FUNC_IMPL(__imp__sub_82589350) {
  if (lobby_scene(base).member_phase == 2u) {
    ctx.r3 = 0;
    return;
  }
  lobby_flow_flags(base).choice_open = 0;
  ctx.r3 = 2;
}

// Wait on the lobby scene's typed-line word: r3 = 2 once it is 0, else 0.
// Nothing of the step is read.
PPC_FUNC_IMPL(__imp__sub_8258B708) { ctx.r3 = lobby_scene(base).typed_pending == 0u ? 2 : 0; }

// Plain timer: the step's timer advances by f1; r3 = 0 always.
PPC_FUNC_IMPL(__imp__sub_8258BB88) {
  const uint32_t step = r32(ctx.r3);
  guest::store_f32(base, step + kStepTimer, timer_after(ctx, base, step));
  ctx.r3 = 0;
}

// The member card's fade step and change countdown; r3 = 0.
PPC_FUNC_IMPL(__imp__sub_8258BA60) {
  ctx.r3 = kMemberCard;
  sub_82580EB8(ctx, base);
  ctx.r3 = 0;
}

// ---- Enters ----

// Enter of a step waiting for the player's choice: r3 = the step. The common
// Enter with the opened signal cleared and choice_open set.
PPC_FUNC_IMPL(__imp__sub_82589300) { enter_flow_step(ctx, base, r32(ctx.r3), 1); }

// Enter of a plain step: r3 = the step. The common Enter with choice_open
// cleared; the opened signal stays as it was.
PPC_FUNC_IMPL(__imp__sub_82588EF0) {
  enter_flow_step(ctx, base, r32(ctx.r3), 0, /*keep_opened=*/true);
}

// Enter that is only the flow state's reset: r3 = the step.
PPC_FUNC_IMPL(__imp__sub_8258B700) { sub_825855A0(ctx, base); }

// ---- Draws and empty slots ----

// Draw of the one-button legend (button 66, text 752).
PPC_FUNC_IMPL(__imp__sub_825884B8) { sub_8258BE18(ctx, base); }

// Draw of the lobby panel record.
PPC_FUNC_IMPL(__imp__sub_8258BC90) {
  ctx.r3 = kLobbyPanel;
  sub_8257BF68(ctx, base);
}

// Empty slot routines: they return at once.
PPC_FUNC_IMPL(__imp__sub_82589514) {}
PPC_FUNC_IMPL(__imp__sub_82589A20) {}

// ---- destructor ----

// Base destructor of a flow state, separate form: r3 = the state. The base
// table goes in; an active child is destroyed through its slot 4 as the
// routine's last call, and stays linked.
PPC_FUNC_IMPL(__imp__sub_8258B968) {
  const uint32_t state = r32(ctx.r3);
  auto& s = guest::at<LobbyFlowState>(base, state);
  s.table = kBaseFlowTable;
  if (const uint32_t child = s.child; child != 0) call_flow_slot(ctx, base, child, kFlowDestroy);
}
