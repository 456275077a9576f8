// The base routines of the lobby flow's state objects and the operations
// every leaf step shares: the reset, the common Enter and the timed wait.
#include "online/lobby_scene/lobby_flow.h"

#include "velra_pch.h"

namespace velra::game::online {

using guest::r32;

void call_flow_slot(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t slot) {
  const uint32_t table = guest::load_u32(base, state);
  if (table == 0) return;
  const uint32_t routine = guest::load_u32(base, table + slot);
  if (routine == 0) return;
  ctx.r3 = state;
  guest::call_indirect(ctx, base, routine);
}

void reset_flow_state(PPCContext& ctx, uint8_t* base, uint32_t state) {
  auto& s = guest::at<LobbyFlowState>(base, state);
  s.state = -1;
  s.requested_state = -1;
  if (const uint32_t child = s.child; child != 0) {
    call_flow_slot(ctx, base, child, kFlowDestroy);
    guest::at<LobbyFlowState>(base, state).child = 0;
  }
}

void enter_flow_step(PPCContext& ctx, uint8_t* base, uint32_t step, uint8_t choice_open,
                     bool keep_opened) {
  reset_flow_state(ctx, base, step);
  guest::store_f32(base, step + kStepTimer, guest::load_f32(base, kFlowRest));
  LobbyFlowFlags& flags = lobby_flow_flags(base);
  if (!keep_opened) flags.opened_signal = 0;
  flags.choice_open = choice_open;
}

uint32_t run_timed_wait(PPCContext& ctx, uint8_t* base, uint32_t step, double frame_step,
                        const TimedWait& wait) {
  if (wait.before != nullptr) wait.before(ctx, base);
  const float timer = static_cast<float>(
      static_cast<double>(guest::load_f32(base, step + kStepTimer)) + frame_step);
  guest::store_f32(base, step + kStepTimer, timer);
  // An unordered comparison (a NaN timer or limit) finishes the wait too.
  if (guest::load_f32(base, wait.limit) > timer) return 0;
  if (wait.signal != kNoSignal) guest::store_u8(base, kLobbyFlowFlags + wait.signal, 1);
  return 2;
}

}  // namespace velra::game::online

using namespace velra::game::online;

// Reset of a flow state: r3 = the state. State and request -1; an active
// child is destroyed in place and unlinked.
PPC_FUNC_IMPL(__imp__sub_825855A0) { reset_flow_state(ctx, base, r32(ctx.r3)); }

// The state change of a node without children: r3 = the state, r4 = the id,
// which is only stored.
PPC_FUNC_IMPL(__imp__sub_82585598) {
  guest::at<LobbyFlowState>(base, r32(ctx.r3)).state = static_cast<int32_t>(r32(ctx.r4));
}

// Base destructor: r3 = the state. The base table goes in; an active child
// is destroyed through its slot 4 but stays linked. r3 = the state.
PPC_FUNC_IMPL(__imp__sub_82587CD8) {
  const uint32_t state = r32(ctx.r3);
  auto& s = guest::at<LobbyFlowState>(base, state);
  s.table = kBaseFlowTable;
  if (const uint32_t child = s.child; child != 0) call_flow_slot(ctx, base, child, kFlowDestroy);
  ctx.r3 = state;
}
