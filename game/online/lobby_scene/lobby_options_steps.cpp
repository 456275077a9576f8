// The lobby flow's steps over the options panel (the options window at
// 0x82E2A648, a record of the lobby scene): an opening step resets the panel
// from the save data and fades it in, a choice step runs the panel's input
// until the player confirms it, a closing step fades it out, and a Draw
// shows its help text and legend. Every Update steps the panel first.
#include <cstddef>

#include "online/lobby_scene/lobby_flow.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "online/lobby_scene/lobby_windows.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kOptionsActive = 62;  // u8: cleared by the panel once the player confirms
// f32 of the game image: how long the opening and the closing step last.
constexpr uint32_t kOptionsStepTime = 0x821CE7D4;

void options_call(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*)) {
  ctx.r3 = kOptionsWindow;
  routine(ctx, base);
}

void options_frame(PPCContext& ctx, uint8_t* base) { options_call(ctx, base, sub_8257D9F0); }

constexpr TimedWait kOpening{kOptionsStepTime, offsetof(LobbyFlowFlags, opened_signal),
                             options_frame};
constexpr TimedWait kClosing{kOptionsStepTime, offsetof(LobbyFlowFlags, closed_signal),
                             options_frame};

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Enter of the opening step: r3 = the step. The common Enter (menu closed,
// opened signal cleared), then the panel reset from the save data (active
// again) and its fade-in started.
PPC_FUNC_IMPL(__imp__sub_82588CB0) {
  enter_flow_step(ctx, base, r32(ctx.r3), 0);
  options_call(ctx, base, sub_8257D6D8);
  options_call(ctx, base, sub_8257D800);
}

// Update of the opening step: r3 = the step, f1 = the frame step. The panel's
// step, then the step's own time (the frame step received, whatever the
// panel's fade has reached); r3 = 2 (opened signal raised) once it has run
// out, else 0.
PPC_FUNC_IMPL(__imp__sub_82588D20) {
  ctx.r3 = run_timed_wait(ctx, base, r32(ctx.r3), ctx.f1, kOpening);
}

// Update of the choice step: r3 = the step, f1 = the frame step. The panel's
// step; r3 = 1 in the call in which the panel is no longer active (the player
// confirmed it, or it was not active to begin with), the menu then closed
// for a choice; else 0. The panel stays shown.
PPC_FUNC_IMPL(__imp__sub_82588D98) {
  options_frame(ctx, base);
  if (guest::load_u8(base, kOptionsWindow + kOptionsActive) != 0) {
    ctx.r3 = 0;
    return;
  }
  lobby_flow_flags(base).choice_open = 0;
  ctx.r3 = 1;
}

// Enter of the closing step: r3 = the step. The common Enter, then the
// panel's fade-out started.
PPC_FUNC_IMPL(__imp__sub_82588E10) {
  enter_flow_step(ctx, base, r32(ctx.r3), 0);
  options_call(ctx, base, sub_8257D868);
}

// Update of the closing step: r3 = the step, f1 = the frame step. The panel's
// step, then the step's time; once it has run out the closed signal is
// raised, the lobby scene's word +20 becomes 1 and r3 = 2; else r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82588E68) {
  const uint32_t result = run_timed_wait(ctx, base, r32(ctx.r3), ctx.f1, kClosing);
  if (result == 2) lobby_scene(base).member_phase = 1;
  ctx.r3 = result;
}

// Draw of the options steps: the panel's help text and button legend while
// it is active.
PPC_FUNC_IMPL(__imp__sub_82588E00) { options_call(ctx, base, sub_8257D8D0); }
