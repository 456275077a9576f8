// Facing and positioning of the volleyball players: a limited turn toward an
// angle, the angle from a player to a point, the facing a player should take
// in the current situation of the rally and the point to stand at so that
// action 546 meets the ball's target point. Angles are 16-bit units kept in
// 32-bit facing words that turning adds to without reducing them.
#include <algorithm>
#include <cstddef>

#include "minigames/volleyball/volleyball_action_queue.h"
#include "minigames/volleyball/volleyball_records.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kFullTurn = 0x10000;
constexpr uint32_t kHalfTurn = 0x8000;
constexpr uint32_t kTowardNet = 0x4000;
constexpr uint32_t kAwayFromNet = 0xFFFFC000;  // -0x4000
constexpr uint32_t kAngleScale = 0x823EB94C;   // angle units per radian
constexpr uint32_t kMinusOne = 0x8228B9B0;     // the negative sign factor
constexpr uint32_t kWatchGauge = 0x821CE554;   // a gauge above it watches the ball
constexpr uint32_t kStandHeight = 0x823EBD78;
constexpr uint16_t kReachAction = 546;
constexpr uint16_t kApproachSpike = 0x214;

// The facing toward the net for player p's team.
uint32_t net_facing(uint8_t* base, uint32_t p) {
  return kSideWord(base).get() != (p & 1) ? kTowardNet : kAwayFromNet;
}

uint32_t angle_to(PPCContext& ctx, uint8_t* base, uint32_t p, uint32_t point) {
  ctx.r3 = character_address(p);
  ctx.r4 = point;
  sub_8268E5F8(ctx, base);
  return guest::r32(ctx.r3);
}

// The ball when the player's gauge is high enough to watch it, else the
// facing the player has.
uint32_t watch_ball(PPCContext& ctx, uint8_t* base, uint32_t p) {
  if (player_record(base, p).partner_gauge.get() > guest::load_f32(base, kWatchGauge)) {
    return angle_to(ctx, base, p, kBallState);
  }
  return character(base, p).facing;
}

// The last toucher plays a state 1 action. A toucher byte outside the four
// players (no touch yet) has no action.
bool toucher_in_state_one(uint8_t* base) {
  const uint8_t toucher = ball(base).contact_player;
  return toucher < kPlayerCount && character(base, toucher).action_state == 1;
}

uint32_t desired_facing(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const uint32_t team = p & 1;
  const uint8_t phase = kMatchPhase(base);
  CharacterState& cs = character(base, p);
  if (phase == 2) return net_facing(base, p);
  if (phase == 3 && toucher_in_state_one(base) && kServingTeam(base) == team) {
    return net_facing(base, p);
  }
  if (phase == 4) return cs.facing;
  if (team == kBallSide(base)) {
    if (cs.action_state == 4) {
      ctx.r3 = cs.action;
      sub_8267C4A0(ctx, base);
      if (guest::r32(ctx.r3) == 1 || cs.action == kApproachSpike) {
        ctx.r3 = p;
        ctx.f1 = guest::load_f32(base, kMinusOne);
        sub_82690F48(ctx, base);
        return guest::r32(ctx.r3);
      }
      return net_facing(base, p);
    }
    if (phase == 3) {
      return angle_to(ctx, base, p,
                      player_record_address(p) + offsetof(VolleyPlayerRecord, target));
    }
    if (phase == 5) return net_facing(base, p);
    return watch_ball(ctx, base, p);
  }
  const uint32_t deep = ball(base).commit_target.z.get() > guest::load_f32(base, kNeutralFloat);
  if ((deep ^ kSideWord(base).get()) != team) return kTowardNet;
  return watch_ball(ctx, base, p);
}

}  // namespace

// Turns the `CharacterState` record at r3 toward angle r4 by at most r5 (low
// 16 bits), leaving a difference up to r6 (low 16 bits) alone. A half turn
// goes the positive way. r3 = 1 when the facing word was updated (a turn of
// 0 included), 0 while turning is locked by the replay byte or the record.
PPC_FUNC_IMPL(__imp__sub_8268E658) {
  auto& cs = guest::at<CharacterState>(base, guest::r32(ctx.r3));
  if (kReplayMode(base) == 1 || cs.facing_locked != 0) {
    ctx.r3 = 0;
    return;
  }
  const auto step = static_cast<int32_t>(ctx.r5 & 0xFFFF);
  const auto dead = static_cast<int32_t>(ctx.r6 & 0xFFFF);
  const auto d = static_cast<int32_t>((guest::r32(ctx.r4) - cs.facing.get()) & 0xFFFF);
  int32_t turn;
  if (d <= static_cast<int32_t>(kHalfTurn)) {
    turn = std::max(d - dead, 0);
  } else {
    turn = std::min(d + dead - static_cast<int32_t>(kFullTurn), 0);
  }
  turn = std::clamp(turn, -step, step);
  cs.facing = cs.facing.get() + static_cast<uint32_t>(turn);
  ctx.r3 = 1;
}

// r3 = the angle from the `CharacterState` record at r3 to the point at r4
// (x at +0, z at +8), atan2(-dz, dx) in angle units, truncated and saturated.
PPC_FUNC_IMPL(__imp__sub_8268E5F8) {
  const auto& cs = guest::at<CharacterState>(base, guest::r32(ctx.r3));
  const auto& point = guest::at<VolleyVec3>(base, guest::r32(ctx.r4));
  const float dx = point.x.get() - cs.position.x.get();
  const float dz = point.z.get() - cs.position.z.get();
  const float radians = velra::crt::math_atan2(ctx, base, -dz, dx);
  const float angle = radians * guest::load_f32(base, kAngleScale);
  ctx.r3 = static_cast<uint32_t>(guest::to_s32(angle));
}

// r3 = the facing player r3 (low byte) should take: the net in the serve, the
// current facing in phase 4, and in play by the ball's side, the player's
// action and the gauge that makes it watch the ball.
PPC_FUNC_IMPL(__imp__sub_8268FF28) {
  const uint32_t p = static_cast<uint8_t>(ctx.r3);
  ctx.r3 = desired_facing(ctx, base, p);
}

// Writes at r4 the point where player r3 (low byte) stands so that action
// 546 meets the ball's target point: the action's contact offset, mirrored
// by the team's side and the player's hand side, taken off the target.
PPC_FUNC_IMPL(__imp__sub_8268E4C0) {
  const uint32_t p = static_cast<uint8_t>(ctx.r3);
  const uint32_t out = guest::r32(ctx.r4);
  const float unit = guest::load_f32(base, kUnitFloat);
  const float minus = guest::load_f32(base, kMinusOne);
  const float side = static_cast<uint8_t>(kSideWord(base).get() ^ (p & 1)) == 0 ? unit : minus;
  const float hand = character(base, p).hand_side == 0 ? unit : minus;
  const auto& reach = guest::at<VolleyActionTable>(base, kActionTable + 32u * kReachAction);
  const VolleyBallState& b = ball(base);
  auto& point = guest::at<VolleyVec3>(base, out);
  point.y = guest::load_f32(base, kStandHeight);
  point.x = b.plan_contact.x.get() - (hand * side) * reach.contact.x.get();
  point.z = b.plan_contact.z.get() - side * reach.contact.z.get();
}
