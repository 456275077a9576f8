// The session start screen: a small state machine whose current step routine
// runs once a frame while no transition or invitation is pending. Its waiting
// step lets a client follow the stage the host announces and the host wait
// until every member is ready; beside it the confirm test, an empty operation
// and the pad-slot preparation before an event.
#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/online_screen.h"
#include "online/network/network_root.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kStepRoutine = 156;  // screen word: the current step routine
constexpr uint32_t kStartedStep = 0x82562C78;
constexpr uint32_t kMenuScreens = 0x82E2923C;  // a client's way back at stage 1
constexpr uint32_t kMatchScreen = 0x82E29378;  // a client's way on at stage 5
constexpr uint32_t kStartSlot = 2;
constexpr uint32_t kStartEntry = 0x825A2560;
constexpr uint32_t kPadOfEvent = 0x834BCFDF;  // low byte of the word at 0x834BCFDC

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Per-frame routine of the session start screen r3: the shared online-phase
// step, then the current step routine unless a transition or an accepted
// invitation is pending.
PPC_FUNC_IMPL(__imp__sub_82562C10) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_8255C6C8(ctx, base);
  if (screen_stack(base).pending_kind != kNoTransition) return;
  if (guest::load_u64(base, network_root_address(base) + offsetof(NetworkRoot, invite)) != 0)
    return;
  ctx.r3 = s;
  guest::call_indirect(ctx, base, guest::load_u32(base, s + kStepRoutine));
}

// Waiting step of the session start screen r3. A client follows the stage
// the host announced: stage 1 goes back to the menu screens, stage 5 on to
// the match. The host (and a client at any other stage) starts script fiber
// slot 2 once every member is ready and moves to the next step.
PPC_FUNC_IMPL(__imp__sub_82562F78) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_82522070(ctx, base);
  if (guest::r32(ctx.r3) != 1) {
    const uint32_t announced = guest::load_u32(base, kSessionBlock + kSessionAnnouncedStage);
    if (guest::load_u32(base, kSessionBlock + kSessionStage) != announced) {
      ctx.r3 = kSessionBlock;
      ctx.r4 = announced;
      sub_8251FBB8(ctx, base);
    }
    const uint32_t stage = guest::load_u32(base, kSessionBlock + kSessionStage);
    if (stage == 1) {
      screen(base, s).back = kMenuScreens;
      ctx.r3 = s;
      sub_8255AD40(ctx, base);
      return;
    }
    if (stage == 5) {
      ctx.r3 = s;
      ctx.r4 = kMatchScreen;
      sub_8255AB80(ctx, base);
      return;
    }
  }
  sub_8255A768(ctx, base);
  if (guest::r32(ctx.r3) == 0) return;
  flow::kMenuResult(base) = 0;
  ctx.r3 = kStartSlot;
  ctx.r4 = kStartEntry;
  sub_8258CD58(ctx, base);
  guest::store_u32(base, s + kStepRoutine, kStartedStep);
}

// Empty operation of the session start screens.
PPC_FUNC_IMPL(__imp__sub_82562F74) {}

// Confirm test of screen r3: r3 = 1 when the game-flow mode byte is set and
// either the event state byte is 3 or the screen's input lock is 0.
PPC_FUNC_IMPL(__imp__sub_82563050) {
  const uint32_t s = guest::r32(ctx.r3);
  const bool ready = flow::kFollowUp(base) == 3 || screen(base, s).input_lock == 0;
  ctx.r3 = flow::kMenuResult(base) != 0 && ready ? 1 : 0;
}

// Pad-slot preparation before an event: the event state byte cleared, the
// cast and slot assignment reset, and slot 0 given the event's pad (pads 0 to
// 8; only pads 0 to 3 become the slot's assigned pad).
PPC_FUNC_IMPL(__imp__sub_825630A0) {
  flow::kFollowUp(base) = 0;
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_82509F40(ctx, base);
  const uint32_t p = guest::load_u8(base, kPadOfEvent);
  if (p >= 9) return;
  guest::store_u32(base, flow::kSlotActive, 1);
  guest::store_u32(base, flow::kRecordSlot + 4 * p, 0);
  guest::store_u32(base, flow::kSlotRecord, p);
  if (p >= 4) return;
  guest::store_u32(base, flow::kSlotInput, p);
  guest::store_u32(base, flow::kInputSlot + 4 * p, 0);
}

// Members-ready test of the session start screen: r3 = 1 when every other
// member is ready. Not built yet: answers 0.
PPC_FUNC_IMPL(__imp__sub_8255A768) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8255A768, 0);
}
