// The spike jump of a volleyball player (action state 4). A jump stage
// machine in the player record drives the run-up, the take-off, the airborne
// frames and the follow-through: airborne frames are graded against the
// girl's row of the grade table, the launch fixes the aim point and starts
// the swing (chosen by the distance to the aim or by partner play), and the
// swing is then retimed to meet the ball. Around it: the slow motion of the
// attack, the mirror of the attacker's jump fields in the attack record, the
// landing follow-ups of the jump motions, the hit and the turn toward the
// desired facing.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "hooked_calls.h"
#include "minigames/volleyball/action_table.h"
#include "minigames/volleyball/volleyball_records.h"
#include "minigames/volleyball_match/slow_motion.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

// Jump stages of the player record's `stage` byte.
constexpr uint8_t kNoJump = 0, kRunUp = 1, kAirborne = 2, kLaunched = 3, kFollowThrough = 4;
constexpr int8_t kLateGrade = 4, kLaunchGrade = 5;

// The grade tables by the attack record's jump kind, 40-byte rows: four
// frame limits at +0 and the launch frame at +24.
constexpr uint32_t kGradeTableKind1 = 0x82AE3F20;
constexpr uint32_t kGradeTableKind2 = 0x82AE4060;
constexpr uint32_t kGradeTableOther = 0x82AE3DE0;
constexpr uint32_t kGradeRowSize = 40;
constexpr int32_t kGradeRowOffset = 2;
constexpr uint32_t kGradeLimits = 4;
constexpr uint32_t kLaunchFrame = 24;

constexpr uint32_t kAimDepth = 0x821CB16C;
constexpr uint32_t kMirroredAimDepth = 0x82200274;
constexpr uint32_t kCloseSwing = 0x821CE5A0;
constexpr uint32_t kMiddleSwing = 0x821CE108;
constexpr uint32_t kSwingHeight = 0x823EBA6C;
constexpr uint32_t kSwingMargin = 0x821CE4A4;
constexpr uint32_t kJumpTemplate = 0x82ADE1AC;

constexpr uint16_t kApproach = 532;
constexpr uint16_t kAlwaysStarted[] = {kApproach, 537, 538};
constexpr uint16_t kCloseSpike = 558, kMiddleSpike = 546, kFarSpike = 560, kPartnerSpike = 562;
constexpr uint16_t kJumpWithLanding = 542, kJumpWithoutLanding = 543;
constexpr uint8_t kPartnerPlay = 2;
constexpr uint8_t kSpikeHit = 5, kOtherHit = 7;
constexpr uint32_t kFullTurn = 0x4000, kSwingTurn = 0x71C;

constexpr uint32_t kFrameSize = 0x80, kStandPointAt = 0x50;

// Landing follow-ups: a motion started in this call queues its landing.
struct FollowUp {
  uint16_t motion, landing;
};
constexpr FollowUp kFollowUps[] = {
    {kJumpWithLanding, 547}, {546, 547}, {548, 549}, {558, 559}, {560, 561}, {562, 563}};

void start_motion(PPCContext& ctx, uint8_t* base, uint32_t p, uint16_t m) {
  ctx.r3 = character_address(p);
  ctx.r4 = m;
  ctx.f1 = guest::load_f32(base, kUnitFloat);
  sub_8268DAE8(ctx, base);
}

VolleyAttackRecord& attack(uint8_t* base) {
  return guest::at<VolleyAttackRecord>(base, kAttackRecord);
}

uint32_t grade_row(uint8_t* base, uint32_t p) {
  const int32_t kind = attack(base).list_selector;
  const uint32_t table =
      kind == 1 ? kGradeTableKind1 : (kind == 2 ? kGradeTableKind2 : kGradeTableOther);
  const int32_t row = girl_record(base, p).group.get() + kGradeRowOffset;
  return table + static_cast<uint32_t>(row) * kGradeRowSize;
}

// The grade of c airborne frames: the first limit c does not pass, else late.
int8_t airborne_grade(uint8_t* base, uint32_t row, uint8_t c) {
  for (uint32_t k = 0; k < kGradeLimits; ++k) {
    if (c <= guest::load_u16(base, row + 2 * k)) return static_cast<int8_t>(k);
  }
  return kLateGrade;
}

// The swing of a launch: partner play's own swing unless the partner has just
// received or set a ball with a contact argument, else by the distance along
// z to the aim.
uint16_t launch_swing(uint8_t* base, uint32_t p) {
  const float rest = guest::load_f32(base, kNeutralFloat);
  const VolleyBallState& b = ball(base);
  if (team_record(base, p).request == kPartnerPlay && team_tactic(base).active != 0) {
    const bool partner_set = b.contact_player == (p ^ 2) &&
                             (b.contact_code == 3 || b.contact_code == 4) &&
                             b.contact_argument.get() != rest;
    if (!partner_set) return kPartnerSpike;
  }
  const float d =
      std::fabs(character(base, p).position.z.get() - player_record(base, p).target.z.get());
  if (d <= guest::load_f32(base, kCloseSwing)) return kCloseSpike;
  if (d < guest::load_f32(base, kMiddleSwing)) return kMiddleSpike;
  return kFarSpike;
}

void launch(PPCContext& ctx, uint8_t* base, uint32_t p) {
  VolleyPlayerRecord& vp = player_record(base, p);
  const float rest = guest::load_f32(base, kNeutralFloat);
  const bool mirrored = (kSideWord(base).get() ^ (p & 1)) == 1;
  vp.plan_52 = rest;
  vp.target =
      VolleyVec3{rest, rest, guest::load_f32(base, mirrored ? kMirroredAimDepth : kAimDepth)};
  vp.stage59 = static_cast<uint8_t>(kLaunchGrade);
  vp.decided = 1;
  start_motion(ctx, base, p, launch_swing(base, p));
}

// The airborne frame: counting frames of jump steps 2 and 3, grading them,
// and launching once the count reaches the launch frame of the girl's row.
void airborne_step(PPCContext& ctx, uint8_t* base, uint32_t p) {
  VolleyPlayerRecord& vp = player_record(base, p);
  VolleyAttackRecord& shared = attack(base);
  const uint8_t step = character(base, p).jump_allowed;
  if (step == 2 || step == 3) shared.block_timing = static_cast<uint8_t>(shared.block_timing + 1);
  const uint8_t c = shared.block_timing;
  const uint32_t row = grade_row(base, p);
  if (c != 0) vp.stage59 = static_cast<uint8_t>(airborne_grade(base, row, c));
  if (static_cast<float>(c) >= static_cast<float>(guest::load_u16(base, row + kLaunchFrame)) &&
      vp.decided == 0) {
    launch(ctx, base, p);
  }
  if (vp.decided != 0) vp.stage = kLaunched;
}

// The launched frame: the swing is retimed to the ball's next pass through
// the swing height (either crossing, else the hit time plus a margin) and the
// slow motion ends. Found without a launch, the jump ends and the game ramps
// back to its standard speed.
void launched_step(PPCContext& ctx, uint8_t* base, uint32_t p) {
  VolleyPlayerRecord& vp = player_record(base, p);
  if (vp.decided == 0) {
    start_slow_motion(base, static_cast<uint8_t>(p), kUnlaunchedSpikeRamp);
    vp.plan_52 = guest::load_f32(base, kNeutralFloat);
    vp.stage = kNoJump;
    return;
  }
  const float rest = guest::load_f32(base, kNeutralFloat);
  const float ball_time = ball(base).ball_t;
  sub_82685220(ctx, base);
  float t = static_cast<float>(ctx.f1) - ball_time;
  if (t < rest) {
    ctx.f1 = guest::load_f32(base, kSwingHeight);
    sub_82685198(ctx, base);
    t = static_cast<float>(ctx.f1) - ball_time;
    if (t < rest) {
      t = (vp.window.y.get() + guest::load_f32(base, kSwingMargin)) - vp.plan_36.get();
    }
  }
  ctx.r3 = character_address(p);
  ctx.f1 = t;
  sub_8268E590(ctx, base);
  cancel_slow_motion(base);
  vp.stage = kFollowThrough;
}

void mirror_jump(uint8_t* base, uint32_t p) {
  const VolleyPlayerRecord& vp = player_record(base, p);
  VolleyAttackRecord& shared = attack(base);
  shared.plan[0] = vp.plan_36;
  shared.plan[1] = vp.window.x;
  shared.plan[2] = vp.window.y;
  shared.plan[3] = vp.window.z;
  shared.plan[4] = vp.plan_52;
  shared.stage = vp.stage;
  shared.decided = vp.decided;
  shared.byte_22 = vp.unused_58;
  shared.jump_kind = static_cast<int8_t>(vp.stage59);
  shared.list_selector = static_cast<int32_t>(vp.role.get());
}

void queue_landing(uint8_t* base, uint32_t p, uint16_t landing) {
  auto& script = guest::at<JumpScriptRecord>(base, kJumpScripts + sizeof(JumpScriptRecord) * p);
  script.motions[3] = landing;
  script.motions[2] = kNoAction;
}

// A jump motion started in this call takes the player on the scripted jump
// to its stand point and slows the game for the take-off.
void take_off(PPCContext& ctx, uint8_t* base, uint32_t p) {
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t point = frame.local(kStandPointAt);
  ctx.r3 = p;
  ctx.r4 = point;
  sub_8268E4C0(ctx, base);
  ctx.r3 = p;
  ctx.r4 = point;
  ctx.r5 = kJumpTemplate;
  sub_8268E1D0(ctx, base);
  start_slow_motion(base, static_cast<uint8_t>(p), kSpikeTakeOffRamp);
}

}  // namespace

// The spike jump of player r3, one frame.
PPC_FUNC_IMPL(__imp__sub_8268CAB0) {
  const guest::CallsFrom calls(ctx, 0x8268CAB0);
  const uint32_t p = guest::r32(ctx.r3);
  CharacterState& cs = character(base, p);
  VolleyPlayerRecord& vp = player_record(base, p);
  if (cs.contact_made == 1) cs.contact_made = 2;

  const uint16_t r = cs.queued;
  if (r != kNoAction) {
    const bool always = std::find(std::begin(kAlwaysStarted), std::end(kAlwaysStarted), r) !=
                        std::end(kAlwaysStarted);
    if (always || action_class(base, r) == cs.action_state) start_motion(ctx, base, p, r);
    cs.queued = kNoAction;
  }

  const uint8_t stage = vp.stage;
  if (stage == kNoJump) {
    vp.plan_52 = guest::load_f32(base, kNeutralFloat);
  } else {
    vp.plan_36 = vp.plan_36.get() + kFrameStep(base).get();
  }
  switch (stage) {
    case kRunUp:
      if (vp.plan_36.get() >= vp.window.x.get()) {
        vp.stage = kAirborne;
        attack(base).block_timing = 0;
      }
      break;
    case kAirborne: airborne_step(ctx, base, p); break;
    case kLaunched: launched_step(ctx, base, p); break;
    case kFollowThrough:
      if (vp.plan_36.get() >= vp.window.z.get()) vp.stage = kNoJump;
      break;
    default: break;
  }

  if (attack(base).attacker == p) mirror_jump(base, p);

  if (cs.motion_started != 0) {
    const uint16_t m = cs.action;
    if (m == kJumpWithLanding || m == kJumpWithoutLanding) take_off(ctx, base, p);
    for (const FollowUp& f : kFollowUps) {
      if (f.motion == m) queue_landing(base, p, f.landing);
    }
  }

  ctx.r3 = p;
  sub_8268DF20(ctx, base);
  if (guest::r32(ctx.r3) != 0 && vp.decided != 0) {
    const float unit = guest::load_f32(base, kUnitFloat);
    cs.action_48 = unit;
    const uint16_t m = cs.action;
    ctx.r3 = p;
    ctx.r4 = (m == kMiddleSpike || m == kCloseSpike || m == kFarSpike) ? kSpikeHit : kOtherHit;
    ctx.f1 = unit;
    sub_82682590(ctx, base);
  }

  const uint16_t m = cs.action;
  if (m != 0 && m != kApproach) {
    ctx.r3 = m;
    sub_8267C4A0(ctx, base);
    const uint32_t limit = guest::r32(ctx.r3) != 0 ? kFullTurn : kSwingTurn;
    ctx.r3 = p;
    sub_8268FF28(ctx, base);
    const uint32_t facing = guest::r32(ctx.r3);
    ctx.r3 = character_address(p);
    ctx.r4 = facing;
    ctx.r5 = limit;
    ctx.r6 = 0;
    sub_8268E658(ctx, base);
  }
}
