// The pushing contest's script task (fiber slot 4) and its frame: the pad
// input of both players, the integer camera position other code reads, and
// the state machine, whose handlers come from the state table of the image
// (one row of {enter, update, exit} per state) through one dispatcher.
#include "core/game_flow/game_flow.h"
#include "minigames/pushing_contests/push_contest.h"
#include "velra_pch.h"

using namespace velra::game::push_contest;

namespace {

enum HandlerSlot : uint32_t { kEnter = 0, kUpdate = 4, kExit = 8 };

// Calls one handler of a state with r3 = the contest record. A state word
// outside the table (only a corrupted record holds one) calls nothing rather
// than a word beyond the table's seven rows.
void run_handler(PPCContext& ctx, uint8_t* base, uint32_t r, int32_t state, HandlerSlot slot) {
  if (static_cast<uint32_t>(state) >= kStateCount) return;
  const uint32_t target =
      guest::load_u32(base, kStateTable + sizeof(PushContestStateTable) * state + slot);
  ctx.r3 = r;
  guest::call_indirect(ctx, base, target);
}

}  // namespace

// The contest task: starts the state machine in state 0 (its enter handler
// runs here, the dispatcher never enters state 0), sets the start matrix, and
// then runs one frame of the contest per scheduler pass, forever. The launcher
// deletes the task through the contest's end routine.
PPC_FUNC_IMPL(__imp__sub_82699CC0) {
  auto& s = contest_state(base);
  s.state = kStateLoad;
  s.next_state = kStateLoad;
  s.phase_frames = 0;
  s.platform_enabled = 0;
  run_handler(ctx, base, kPushContestState, kStateLoad, kEnter);
  sub_8262CC10(ctx, base);
  guest::copy_guest(base, kCurrentMatrix, kStartMatrix, 64);
  guest::copy_guest(base, kMatrixCopy, kStartMatrix, 64);
  sub_8262CC70(ctx, base);
  for (;;) {
    s.running = 1;
    ctx.r3 = kPushContestState;
    sub_8269A070(ctx, base);
    velra::game::flow::wait_one_frame(ctx, base, false);
  }
}

// One frame of the contest (r3 = the record): pad input of players 0 and 1,
// the camera position published as truncated integers, then the state
// machine unless the mode byte or the pause byte holds it.
PPC_FUNC_IMPL(__imp__sub_8269A070) {
  const uint32_t r = guest::r32(ctx.r3);
  for (uint32_t i = 0; i < kPlayerCount; ++i) {
    ctx.r3 = r;
    ctx.r4 = i;
    sub_8269D6D0(ctx, base);
  }
  const float scale = guest::load_f32(base, kCameraScale);
  const auto component = [&](uint32_t k) {
    return guest::to_s32(guest::load_f32(base, kCameraVector + 4 * k) * scale);
  };
  kCameraIntX(base) = component(0);
  kCameraIntY(base) = component(1);
  kCameraIntZ(base) = component(2);
  if (kModeByte(base) == 1 || kPauseByte(base) == 1) return;
  ctx.r3 = r;
  sub_8269A138(ctx, base);
}

// The state dispatcher (r3 = the record). A state requested in +8 during one
// frame is taken at the next: the old state's exit, the new state's enter,
// and the state becomes what +8 holds after the enter (an enter may redirect
// it); then the current state's update runs.
PPC_FUNC_IMPL(__imp__sub_8269A138) {
  const uint32_t r = guest::r32(ctx.r3);
  auto& s = guest::at<PushContestState>(base, r);
  for (uint32_t i = 0; i < kPlayerCount; ++i)
    guest::store_u8(base, kCharacterStates + kCharacterStateSize * i + 11, 0);
  if (s.next_state.get() != s.state.get()) {
    run_handler(ctx, base, r, s.state, kExit);
    run_handler(ctx, base, r, s.next_state, kEnter);
    s.state = s.next_state.get();
  }
  run_handler(ctx, base, r, s.state, kUpdate);
}

// The empty handler of the table: the exit of states 1, 3, 5 and 6.
PPC_FUNC_IMPL(__imp__sub_8269AE4C) {}
