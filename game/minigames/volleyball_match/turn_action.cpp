// The turn action of a volleyball player (action state 7). In the first
// frame of the turn-start motion it measures the turn to the desired facing,
// picks the turn motion for the number of quarter turns, takes those quarter
// turns off the facing word and spreads what is left evenly over the turn
// motion's frames; every frame of a turn motion then adds that step.
#include "hooked_calls.h"
#include "minigames/volleyball/volleyball_action_queue.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/player_action_calls.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint16_t kTurnStart = 817, kLastTurnMotion = 837;
constexpr uint32_t kTurnMotions = 0x82AE2FD8;  // u16 by quarter turns 0 to 3
constexpr int32_t kTurnDeadZone = 0x38E;
constexpr uint32_t kQuarterTurn = 0x4000;

// The quarter turns (0 to 3) that the turn motion for the signed difference
// d covers: 0 within an eighth either way, 3 up to three eighths the
// positive way, 1 as far the negative way, 2 beyond.
uint32_t quarter_turns(int32_t d) { return ((static_cast<uint32_t>(0x2000 - d)) >> 14) & 3; }

// The signed difference from `facing` to `target` (low 16 bits), taken
// inside the dead zone to 0 and shortened by it outside.
int32_t turn_beyond_dead_zone(uint32_t target, uint32_t facing) {
  auto e = static_cast<int32_t>(((target & 0xFFFF) - (facing & 0xFFFF)) & 0xFFFF);
  if (e > 0x8000) e -= 0x10000;
  if (e > kTurnDeadZone - 1) return e - kTurnDeadZone;
  if (e < 1 - kTurnDeadZone) return e + kTurnDeadZone;
  return 0;
}

void plan_turn(PPCContext& ctx, uint8_t* base, uint32_t p) {
  CharacterState& cs = character(base, p);
  VolleyMoveTarget& plan = move_target(base, p);
  const uint32_t a = desired_facing_of(ctx, base, p);
  plan.facing = a;
  const uint32_t q = quarter_turns(turn_beyond_dead_zone(a, cs.facing));
  const uint16_t motion = guest::load_u16(base, kTurnMotions + 2 * q);
  cs.queued = motion;
  cs.facing = cs.facing.get() - q * kQuarterTurn;
  if (motion == kNoAction) {
    plan.turn_step = 0;
    return;
  }
  // What is left of the turn, a half turn counting as positive.
  int32_t left = static_cast<int16_t>(a - cs.facing.get());
  if (left == -0x8000) left = 0x8000;
  ctx.r3 = motion;
  sub_8267C340(ctx, base);
  const auto frames = static_cast<int32_t>(guest::r32(ctx.r3));
  plan.turn_step = frames != 0 ? left / frames : 0;
  start_motion(ctx, base, p, motion);
  cs.queued = kNoAction;
}

}  // namespace

// Turn action of player r3.
PPC_FUNC_IMPL(__imp__sub_8268D840) {
  const guest::CallsFrom calls(ctx, 0x8268D840);
  const uint32_t p = guest::r32(ctx.r3);
  CharacterState& cs = character(base, p);
  const auto& snapshot = guest::at<PlayerSnapshot>(base, kPlayerSnapshots + 6 * p);
  if (cs.action == kTurnStart && snapshot.motion != kTurnStart) plan_turn(ctx, base, p);
  if (cs.action >= kTurnStart && cs.action <= kLastTurnMotion) {
    cs.facing = cs.facing.get() + static_cast<uint32_t>(move_target(base, p).turn_step.get());
  }
}
