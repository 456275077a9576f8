// The pushing contest's move choice: once a frame of a bout and per
// contestant, the newest direction event of the last eight frames turns into
// a move when the contestant may act: a forward push, a step back, a side
// step, or the follow-up push out of a move in action state 3. A push fixes
// the direction the contestant pushes in (toward the opponent at that
// moment), and every push or step back kicks the floating platform.
// The histories are read, never consumed: an event stays visible for eight
// frames and starts a further move only when the gates let it.
#include <cmath>

#include "minigames/pushing_contests/push_contest_moves.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::push_contest;
using guest::load_f32;
using guest::load_u8;
using guest::r32;

constexpr uint32_t kPushKick = 0x8228A5F0;
constexpr uint32_t kBackKick = 0x821CB0D0;
constexpr uint32_t kFollowKick = 0x821CB0CC;

constexpr int32_t kPushGroup = 4;
constexpr int32_t kBackGroup = 22;
constexpr int32_t kSideStepGroup = 25;       // toward +y of the contestant's own side
constexpr int32_t kOtherSideStepGroup = 28;  // toward -y
constexpr int32_t kFollowUpOffset = 9;       // the follow-up push is 9 ids below the move
constexpr int32_t kFollowUpFrames = 5;       // frames of state 3 in which it may start

// The direction toward the opponent, scaled to the unit length. Contestants
// on one point have no such direction: the last push direction stays.
void aim_at_opponent(uint8_t* base, PushContestPlayer& player, uint32_t i) {
  const uint32_t own = character_address(i), other = character_address(1 - i);
  const float zero = load_f32(base, kConstZero);
  const float dx = load_f32(base, other + kCharacterX) - load_f32(base, own + kCharacterX);
  const float dz = load_f32(base, other + kCharacterZ) - load_f32(base, own + kCharacterZ);
  float sum = dx * dx;
  sum = sum + zero * zero;
  sum = sum + dz * dz;
  if (!(sum > 0.0f)) return;
  const float scale = load_f32(base, kConstOne) / std::sqrt(sum);
  if (!std::isfinite(scale)) return;
  PushContestVec4& d = player.push_direction;
  d.x = guest::flush_denormal(dx * scale);
  d.y = guest::flush_denormal(zero * scale);
  d.z = guest::flush_denormal(dz * scale);
  d.w = guest::flush_denormal(zero * scale);
}

void kick(uint8_t* base, PushContestState& r, uint32_t constant) {
  r.heave_velocity = r.heave_velocity + load_f32(base, constant);
}

void start_move(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t i, int32_t move) {
  ctx.r3 = record;
  ctx.r4 = i;
  ctx.r5 = guest::sign_extend(move);
  ctx.r6 = 1;
  sub_8269DAD0(ctx, base);
}

}  // namespace

// r3 = contest record, r4 = contestant: may start one move for it. Forward
// and back are taken from the contestant's own side (the raw events of
// contestant 1 are turned round).
PPC_FUNC_IMPL(__imp__sub_8269E118) {
  const uint32_t record = r32(ctx.r3), i = r32(ctx.r4);
  auto& r = guest::at<PushContestState>(base, record);
  if (r.out != 0) return;
  PushContestPlayer& player = r.players[i];

  const int32_t side = i == 0 ? 1 : -1;
  int32_t x = 0, y = 0;
  for (uint32_t k = 0; k < kHistoryLength; ++k) {
    if (r.x_history[i][k] != 0) {
      x = side * r.x_history[i][k];
      break;
    }
    if (r.y_history[i][k] != 0) {
      y = side * r.y_history[i][k];
      break;
    }
  }

  const int32_t state = player.action_state;
  const int32_t elapsed = elapsed_frames(base, i);
  if (state == kActionFollowUp && elapsed <= kFollowUpFrames && x == 1) {
    aim_at_opponent(base, player, i);
    player.braced = 1;
    player.word_180 = 1;
    kick(base, r, kFollowKick);
    start_move(ctx, base, record, i, player.move_id - kFollowUpOffset);
    return;
  }

  if (state != kActionIdle && state != kActionSideStep) {
    const int32_t cancel = move_entry(base, player.move_id).cancel_frame;
    if (load_u8(base, character_address(i) + kCharacterBusy) != 0 || cancel <= 0 ||
        elapsed < cancel)
      return;
  }

  int32_t group;
  if (x == -1) {
    group = kBackGroup;
    player.braced = 0;
    kick(base, r, kBackKick);
  } else if (x == 1) {
    aim_at_opponent(base, player, i);
    player.braced = 1;
    player.word_180 = 1;
    group = kPushGroup;
    kick(base, r, kPushKick);
  } else {
    ctx.r3 = record;
    ctx.r4 = i;
    ctx.r5 = kActionSideStep;
    sub_8269E078(ctx, base);
    if (r32(ctx.r3) == 0 || y == 0) return;
    const int32_t turned = load_u8(base, character_address(i) + kCharacterMirror) == 0 ? y : -y;
    group = turned > 0 ? kSideStepGroup : kOtherSideStepGroup;
  }

  ctx.r3 = record;
  ctx.r4 = i;
  ctx.r5 = guest::sign_extend(group);
  ctx.r6 = kNoMove;
  sub_8269DE38(ctx, base);
  start_move(ctx, base, record, i, static_cast<int32_t>(r32(ctx.r3)));
}
