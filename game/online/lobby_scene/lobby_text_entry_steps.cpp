// The lobby flow's steps over the text entry box (LobbyTextEntry at
// 0x82E2A558, a record of the lobby scene): an opening step resets the box
// and fades it in, a choice step runs it until the player leaves it, a
// closing step fades it out, and a Draw shows it. The box outlives the
// steps; every one of their Updates runs the box's own frame (fades and text
// input) first.
#include <cstddef>

#include "online/lobby_scene/lobby_flow.h"
#include "online/lobby_scene/lobby_scene_record.h"
#include "online/lobby_scene/lobby_windows.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kTextEntry = 0x82E2A558;  // starts with its PanelFade
constexpr uint32_t kEntryVisible = 200;      // u8: the box is shown
constexpr uint32_t kEntryActive = 202;       // u8: 0 once the player has left the entry
// f32 of the game image: how long the opening and the closing step last.
constexpr uint32_t kEntryStepTime = 0x821E2790;

// The box's frame; f1 still holds the frame step the step's Update received.
void entry_frame(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kTextEntry;
  sub_8257CCA8(ctx, base);
}

constexpr TimedWait kOpening{kEntryStepTime, offsetof(LobbyFlowFlags, opened_signal), entry_frame};
constexpr TimedWait kClosing{kEntryStepTime, offsetof(LobbyFlowFlags, closed_signal), entry_frame};

}  // namespace
}  // namespace velra::game::online

using namespace velra::game::online;

// Enter of the opening step: r3 = the step. The common Enter (menu closed,
// opened signal cleared), then the box reset and its fade-in started from
// fully hidden; the box is marked shown.
PPC_FUNC_IMPL(__imp__sub_82588028) {
  enter_flow_step(ctx, base, r32(ctx.r3), 0);
  ctx.r3 = kTextEntry;
  sub_8257CBC0(ctx, base);
  open_start(base, kTextEntry);
  if (guest::load_u8(base, kTextEntry + kEntryVisible) == 0)
    guest::store_u8(base, kTextEntry + kEntryVisible, 1);
}

// Update of the opening step: r3 = the step, f1 = the frame step. The box's
// frame, then the step's time; r3 = 2 (opened signal raised) once it has run
// out, else 0.
PPC_FUNC_IMPL(__imp__sub_825880C8) {
  ctx.r3 = run_timed_wait(ctx, base, r32(ctx.r3), ctx.f1, kOpening);
}

// Update of the choice step: r3 = the step, f1 = the frame step. The box's
// frame; r3 = 1 in the frame in which the player has left the entry (the
// menu is then no longer open for a choice), else 0.
PPC_FUNC_IMPL(__imp__sub_82588140) {
  entry_frame(ctx, base);
  if (guest::load_u8(base, kTextEntry + kEntryActive) != 0) {
    ctx.r3 = 0;
    return;
  }
  lobby_flow_flags(base).choice_open = 0;
  ctx.r3 = 1;
}

// Enter of the closing step: r3 = the step. The common Enter, the box's
// fade-out started; a shown box stops being shown and active.
PPC_FUNC_IMPL(__imp__sub_825881A8) {
  enter_flow_step(ctx, base, r32(ctx.r3), 0);
  close_start(base, kTextEntry);
  if (guest::load_u8(base, kTextEntry + kEntryVisible) != 0) {
    guest::store_u8(base, kTextEntry + kEntryActive, 0);
    guest::store_u8(base, kTextEntry + kEntryVisible, 0);
  }
}

// Update of the closing step: r3 = the step, f1 = the frame step. The box's
// frame, then the step's time; once it has run out the closed signal is
// raised, the lobby scene's word +20 becomes 1 and r3 = 2; else r3 = 0.
PPC_FUNC_IMPL(__imp__sub_82588230) {
  const uint32_t result = run_timed_wait(ctx, base, r32(ctx.r3), ctx.f1, kClosing);
  if (result == 2) lobby_scene(base).member_phase = 1;
  ctx.r3 = result;
}

// Draw of the text entry steps: the box as a message box.
PPC_FUNC_IMPL(__imp__sub_825882B8) {
  ctx.r3 = kTextEntry;
  sub_8257D628(ctx, base);
}
