// The session start screen: a small state machine whose current step routine
// runs once a frame while no transition or invitation is pending. Its entry
// sets up the local player table and synchronises the session; its waiting
// step lets a client follow the stage the host announces and the host wait
// until every member is ready; its after-game step brings the players back
// to the online screens. Beside them the confirm test, an empty operation
// and the pad-slot preparation before an event.
#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/online_screen.h"
#include "online/lobby_screens/session_screens.h"
#include "online/network/network_root.h"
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
constexpr uint32_t kGameFiberSlot = 4;
constexpr uint32_t kResultFiberSlot = 2;
constexpr uint32_t kStartedInStage = 4;  // a game started from stage 4 needs no synchronisation
constexpr uint32_t kFirstStep = 0x82562F78;
constexpr uint32_t kStageFollower = 0x82562F38;
constexpr uint32_t kSessionWaitStep = 4;
constexpr uint8_t kGameEnded = 1, kGameEndedInSession = 2;

// The game-flow words of a game's start and return.
void hand_back_to_game_flow(PPCContext& ctx, uint8_t* base) {
  flow::kOnlineResult(base) = 1;
  guest::store_u8(base, kGameFlowRunning, 0);
  guest::store_u8(base, kGameFlowByte, 0);
  ctx.r3 = kGameFiberSlot;
  sub_8258CE60(ctx, base);
}

// A wait that its session has ended: a lost session goes to the
// lost-session screen; without a session the state-routine driver takes the
// screen back on the next frame.
void leave_vanished_session(PPCContext& ctx, uint8_t* base, uint32_t s) {
  if (lost_session_code(base) != 0) open_screen(ctx, base, s, kScreenSessionLost);
}

// While the network flags ask for it, the session layer's wait step runs
// once a frame until it reports done: true then; false when the session
// vanished first (the screen has been sent on).
bool wait_for_session_layer(PPCContext& ctx, uint8_t* base, uint32_t s) {
  if (guest::load_u32(base, kPlayFlags) == 0) return true;
  for (;;) {
    ctx.r3 = kSessionBlock;
    ctx.r4 = kSessionWaitStep;
    sub_82520B10(ctx, base);
    if (guest::r32(ctx.r3) != 0) return true;
    if (session_vanished(base)) {
      leave_vanished_session(ctx, base, s);
      return false;
    }
    yield_frame(ctx, base);
  }
}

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

// Entry of the game-start screen r3: the screen reset; back at once with
// fewer than two players. Otherwise the game's event follows the session's
// game block, the local player table and cast slots are filled, and a game
// started from stage 4 hands over to the game flow at once; from any other
// stage the session is synchronised first and the screen's state routine
// becomes the stage follower (stages 1 and 5) or the first waiting step.
PPC_FUNC_IMPL(__imp__sub_82562B18) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_8255BC18(ctx, base);
  if (session_player_count(base) < 2) {
    go_back(ctx, base, s);
    return;
  }
  const uint8_t game = guest::load_u8(base, kSessionBlock + kSessionDescription);
  flow::kCurrentEvent(base) = game != 0 ? 1 : 0;
  sub_8255A248(ctx, base);
  if (session_record(base).applied_event == kStartedInStage) {
    hand_back_to_game_flow(ctx, base);
    return;
  }
  sub_82598758(ctx, base);
  const uint32_t stage = session_record(base).applied_event;
  guest::store_u32(base, s + kStepRoutine, stage == 1 || stage == 5 ? kStageFollower : kFirstStep);
}

// After-game state of the game-start screen r3, once the game's result byte
// is set. Result 1: back to the game flow. Result 2 (the game of a session
// ended): the result fiber is deleted; once the session layer is done, a
// player no longer listed follows the stage (1 back to the lobby screen, 5
// on to the stage-5 or lost-session screen, waiting frame by frame while at
// 2 or 6); a listed player goes on to the stage-5 screen, or to the
// lost-session screen when the session is lost or gone. Every wait ends when
// the session vanishes.
PPC_FUNC_IMPL(__imp__sub_82562C78) {
  const uint32_t s = guest::r32(ctx.r3);
  const uint8_t result = flow::kMenuResult(base);
  if (result == kGameEnded) {
    hand_back_to_game_flow(ctx, base);
    return;
  }
  if (result != kGameEndedInSession) return;
  ctx.r3 = kResultFiberSlot;
  sub_8258CE60(ctx, base);
  const int32_t host = session_host_test(ctx, base);
  if (!wait_for_session_layer(ctx, base, s)) return;
  if (host != -1) {
    const bool hosted = network_root(base).matchmaker.slots.game_type != 0;
    const bool lost = lost_session_code(base) != 0;
    open_screen(ctx, base, s, hosted && !lost ? kScreenStage5 : kScreenSessionLost);
    return;
  }
  for (;;) {
    const uint32_t stage = follow_session_stage(ctx, base);
    if (stage == 1) {
      go_back_to(ctx, base, s, kScreenLobby);
      return;
    }
    if (stage == 5) {
      open_screen(ctx, base, s, lost_session_code(base) != 0 ? kScreenSessionLost : kScreenStage5);
      return;
    }
    if (stage != 2 && stage != 6) return;
    if (session_vanished(base)) {
      leave_vanished_session(ctx, base, s);
      return;
    }
    yield_frame(ctx, base);
  }
}
