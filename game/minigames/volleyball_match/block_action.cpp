// The block action of a volleyball player (action state 5, the block at the
// net). When the block jump leaves the ground the blocker gets the sideways
// speed that brings her in front of the attack in time; while airborne she
// slides by it and steps toward the net, square to it. When the block window
// finds the ball the touch is committed as a block (contact kind 6): a plain
// touch against a normal ball, and against a spike a weighted random outcome
// from the girl's lists, with its reaction motion.
#include <cmath>

#include "hooked_calls.h"
#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/player_action_calls.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint8_t kBlockState = 5;
constexpr uint8_t kSpikeKind = 5;
constexpr uint32_t kBlockKind = 6;
constexpr uint8_t kAirborne = 2, kLanding = 3, kRecovery = 4;
constexpr uint16_t kBlockJump = 572;  // its contact frame times the block start
constexpr int8_t kTopSpikeGrade = 3;

constexpr uint32_t kTimeMargin = 0x821CE4A4;
constexpr uint32_t kLowSpeed = 0x823EC38C, kHighSpeed = 0x821CD6D4;
constexpr uint32_t kLowSpeedValue = 0x823EC6A8, kHighSpeedValue = 0x823EC6A0;  // doubles
constexpr uint32_t kLandingDamping = 0x82200800;
constexpr uint32_t kStepIn = 0x821CD6D4;
constexpr uint32_t kNetLimitSideOne = 0x8228BBA8, kNetLimitSideZero = 0x820B8E8C;
constexpr uint32_t kLaunchDepthLimit = 0x821CE10C;

constexpr uint32_t kSingleWeights = 0x82AE3760;  // 20 bytes per girl row
constexpr uint32_t kSingleOutcomes = 0x82AE4938;
constexpr uint32_t kGroupWeights = 0x82AE3800, kDeepWeights = 0x82AE3980;
constexpr uint32_t kTeamPlayWeights = 0x82AE3B00;  // 24 bytes per list
constexpr uint32_t kGroupOutcomes = 0x82AE41A4;
constexpr uint32_t kGirlBlockMotions = 0x82ADEC44;  // u16 per girl
constexpr uint32_t kReactionPairs = 0x82ADEAAC;     // three {key, motion}
constexpr uint32_t kPairCount = 3;
constexpr uint32_t kReboundMarkers[3] = {0x823EBA74, 0x8228B9B0, 0x821CB124};
constexpr uint32_t kGlanceMarker = 0x82200274;
constexpr uint16_t kReboundMotion = 580, kGlanceInward = 581, kGlanceOutward = 582;
constexpr uint8_t kTeamPlayMode = 2;

constexpr uint32_t kLinePointFrame = 112, kLinePoint = 80;

be<float>& side_speed(uint8_t* base, uint32_t p) {
  return guest::at<be<float>>(base, kBlockSideSpeeds + 4 * p);
}
be<uint32_t>& stepping_in(uint8_t* base, uint32_t p) {
  return guest::at<be<uint32_t>>(base, kBlockStepIn + 4 * p);
}
float image(uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The sideways speed that brings player p under the attack's line (or the
// ball) by the block jump's contact frame, held within the two limits.
void start_block(PPCContext& ctx, uint8_t* base, uint32_t p) {
  CharacterState& cs = character(base, p);
  float target_x;
  {
    guest::Frame frame(ctx, base, kLinePointFrame);
    const uint32_t line = frame.local(kLinePoint);
    ctx.r3 = p;
    ctx.r4 = line;
    sub_8267BBC0(ctx, base);
    target_x = guest::r32(ctx.r3) != 0 ? guest::load_f32(base, line) : ball(base).pos.x.get();
  }
  const auto contact = static_cast<float>(action_timing(base, kBlockJump).contact_frames.get());
  const float frames_left = (image(base, kTimeMargin) + contact) - cs.played.get();
  double speed = (target_x - cs.position.x.get()) / frames_left;
  if (!(speed - image(base, kLowSpeed) >= 0.0)) speed = guest::load_f64(base, kLowSpeedValue);
  if (speed - image(base, kHighSpeed) >= 0.0) speed = guest::load_f64(base, kHighSpeedValue);
  side_speed(base, p) = static_cast<float>(speed);
  stepping_in(base, p) = 1;
}

// Slides the airborne blocker sideways (damped on landing) and steps her
// toward the net until she reaches her side's limit.
void slide_and_step_in(uint8_t* base, uint32_t p, bool side) {
  CharacterState& cs = character(base, p);
  be<float>& speed = side_speed(base, p);
  cs.position.x = cs.position.x.get() + speed.get();
  if (cs.jump_allowed == kLanding) speed = speed.get() * image(base, kLandingDamping);
  if (stepping_in(base, p).get() == 0) return;
  const float step = image(base, kStepIn);
  float z = cs.position.z;
  if (side) {
    const float limit = image(base, kNetLimitSideOne);
    if (!(z > limit)) return;
    z -= step;
    if (z <= limit) {
      z = limit;
      stepping_in(base, p) = 0;
    }
  } else {
    const float limit = image(base, kNetLimitSideZero);
    if (!(z < limit)) return;
    z += step;
    if (z >= limit) {
      z = limit;
      stepping_in(base, p) = 0;
    }
  }
  cs.position.z = z;
}

uint32_t weighted_pick(PPCContext& ctx, uint8_t* base, uint32_t list) {
  ctx.r3 = list;
  sub_8267C748(ctx, base);
  return guest::r32(ctx.r3);
}

// The reaction motion paired with player p's current motion, if any.
void start_paired_reaction(PPCContext& ctx, uint8_t* base, uint32_t p) {
  const uint16_t m = character(base, p).action;
  for (uint32_t n = 0; n < kPairCount; ++n) {
    if (guest::load_u16(base, kReactionPairs + 4 * n) == m) {
      start_motion(ctx, base, p, guest::load_u16(base, kReactionPairs + 4 * n + 2));
      return;
    }
  }
}

// Resolves player p's block of a spike: the outcome value drawn, with its
// reaction motion started.
float block_spike(PPCContext& ctx, uint8_t* base, uint32_t p, bool side) {
  const VolleyAttackRecord& spike = guest::at<VolleyAttackRecord>(base, kAttackRecord);
  const uint32_t attacker = spike.attacker;
  const auto row = static_cast<uint32_t>(girl_record(base, attacker).group.get() + 2);
  const float unit = image(base, kUnitFloat);
  CharacterState& cs = character(base, p);

  if (spike.jump_kind == kTopSpikeGrade && wins_contest(ctx, base, attacker, p) &&
      character(base, p ^ 2).action_state != kBlockState) {
    const uint32_t k = weighted_pick(ctx, base, kSingleWeights + 20 * row);
    const float f = image(base, kSingleOutcomes + 4 * k);
    if (f != unit) {
      const uint8_t girl = guest::load_u8(base, kGirlMap + cs.code);
      start_motion(ctx, base, p, guest::load_u16(base, kGirlBlockMotions + 2 * girl));
      award_spike_bonus(ctx, base, attacker);
    } else {
      start_paired_reaction(ctx, base, p);
    }
    return f;
  }

  const uint32_t late = cs.action == 585 || cs.action == 586 ? 1 : 0;
  uint32_t lists = kGroupWeights;
  if (std::fabs(ball(base).origin.z.get()) >= image(base, kLaunchDepthLimit)) {
    lists = kDeepWeights;
  } else if (team_record(base, p).request == kTeamPlayMode && team_tactic(base).active != 0) {
    lists = kTeamPlayWeights;
  }
  const uint32_t k = weighted_pick(ctx, base, lists + 24 * (8 * late + row));
  const float f = image(base, kGroupOutcomes + 4 * k);
  if (f == image(base, kReboundMarkers[0]) || f == image(base, kReboundMarkers[1]) ||
      f == image(base, kReboundMarkers[2])) {
    start_motion(ctx, base, p, kReboundMotion);
  } else if (f == image(base, kGlanceMarker)) {
    const bool inward = side && ball(base).velocity.x.get() < image(base, kNeutralFloat);
    start_motion(ctx, base, p, inward ? kGlanceInward : kGlanceOutward);
  } else {
    start_paired_reaction(ctx, base, p);
  }
  return f;
}

}  // namespace

// Block action of player r3: block start, slide and step-in, facing the net,
// and at the block window the block touch.
PPC_FUNC_IMPL(__imp__sub_8268D258) {
  const guest::CallsFrom calls(ctx, 0x8268D258);
  const uint32_t p = guest::r32(ctx.r3);
  CharacterState& cs = character(base, p);
  const bool side = ((p & 1) ^ kSideWord(base).get()) != 0;

  if (guest::at<VolleyStateClock>(base, kStateClock).players[p].state != kBlockState) {
    cs.jump_allowed = 0;
  }
  if (action_class(base, cs.queued) == kBlockState) {
    start_motion(ctx, base, p, cs.queued);
    cs.queued = kNoAction;
  }

  const auto& snapshot = guest::at<PlayerSnapshot>(base, kPlayerSnapshots + 6 * p);
  if (cs.jump_allowed != snapshot.jump_step && cs.jump_allowed == kAirborne) {
    start_block(ctx, base, p);
  }
  if (cs.action != kNoAction && action_timing(base, cs.action).contact_mark != 0 &&
      (cs.jump_allowed == kAirborne || cs.jump_allowed == kLanding)) {
    slide_and_step_in(base, p, side);
  }
  if (cs.jump_allowed != kRecovery) {
    const uint32_t net = (p & 1) != kSideWord(base).get() ? 0x4000u : 0xFFFFC000u;
    turn_player(ctx, base, p, net, kActionTurnStep, 0);
  }

  ctx.r3 = p;
  sub_8268E0F8(ctx, base);
  if (guest::r32(ctx.r3) == 0) return;
  const float unit = image(base, kUnitFloat);
  if (ball(base).contact_code != kSpikeKind) {
    commit_touch(ctx, base, p, kBlockKind, unit);
    cs.action_48 = unit;
    return;
  }
  const float f = block_spike(ctx, base, p, side);
  commit_touch(ctx, base, p, kBlockKind, f);
  cs.action_48 = unit;
}
