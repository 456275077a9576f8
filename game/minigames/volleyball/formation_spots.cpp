// The start of a rally and the block at the net: the formation spot every
// player takes before the serve, the x along the net where an opponent's
// attack line crosses the net plane (where to block), the time until the
// ball next comes down to the attack height on a team's side, and the time
// left before the blocker must start its block action.
#include <cmath>

#include "minigames/volleyball/court_rules.h"
#include "minigames/volleyball/team_tactic.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kOtherFactors = 0x82B1D7F8;   // fx, fz for all but the server
constexpr uint32_t kServerFactors = 0x82B1D800;  // fx, fz for the server
constexpr uint32_t kSpots = 0x82B1D808;          // four {x, z} by player XOR side word
constexpr uint32_t kFacingNearEnd = 0x0000C000;
constexpr uint32_t kFacingFarEnd = 0x00004000;

constexpr uint32_t kAttackHeight = 0x823EBA6C;  // H
constexpr uint32_t kNoAttack = 0x8228B9B0;      // LO
constexpr uint32_t kBlockMargin = 0x821CB16C;
constexpr uint32_t kHeightFactor = 0x823EBD80;
constexpr uint32_t kAttackPassed = 0x823EBD84;

constexpr uint16_t kBlockJump = 583;
constexpr uint16_t kBlockLand = 584;
constexpr uint8_t kAttackState = 4;
constexpr uint8_t kBlockState = 5;
constexpr uint8_t kSpikeAction = 5;
constexpr uint8_t kTacticRequest = 2;

constexpr uint32_t kFrameSize = 0x70, kPointOffset = 0x50;

uint8_t attacker(const uint8_t* base) {
  return guest::load_u8(base, kAttackRecord + offsetof(VolleyAttackRecord, attacker));
}

const VolleyActionTiming& timing(uint8_t* base, uint16_t id) {
  return guest::at<VolleyActionTiming>(base, kActionTiming + sizeof(VolleyActionTiming) * id);
}

// Whether z lies on team t's end of the court.
bool on_side(const uint8_t* base, uint32_t t, float z) {
  return side_flag(base, t) == (z > image_f32(base, kNeutralFloat) ? 1u : 0u);
}

// The clock offset, from now, of a flight time at the attack height.
float from_now(uint8_t* base, double crossing) {
  return (static_cast<float>(crossing) - ball(base).ball_t.get()) + image_f32(base, kUnitFloat);
}

// The z of the model position at clock offset `at`.
float z_at(PPCContext& ctx, uint8_t* base, uint32_t point, float at) {
  ctx.f1 = at;
  ctx.r4 = point;
  sub_826852B0(ctx, base);
  return guest::at<VolleyVec3>(base, point).z;
}

}  // namespace

// Puts player r3 on its formation spot, facing the net.
PPC_FUNC_IMPL(__imp__sub_8267BAE0) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t t = p & 1;
  const uint32_t w = kSideWord(base);
  const uint32_t serving = kServingTeam(base);
  const bool server = t == serving && p == team_record(base, serving).server;
  const uint32_t factors = server ? kServerFactors : kOtherFactors;
  const uint32_t spot = kSpots + 8 * (p ^ w);
  CharacterState& s = character(base, p);
  guest::store_u32(base, character_address(p) + offsetof(CharacterState, position) + 4,
                   guest::load_u32(base, kUnitFloat));
  s.position.x = image_f32(base, spot) * image_f32(base, factors);
  s.position.z = image_f32(base, spot + 4) * image_f32(base, factors + 4);
  s.placed = 1;
  s.facing = (w ^ t) == 0 ? kFacingNearEnd : kFacingFarEnd;
}

// Block line for player r3: r3 = 1 with the x where the attacking opponent's
// line crosses the net plane in the vector at r4, or 0 with the vector at the
// neutral value when no opponent is attacking.
PPC_FUNC_IMPL(__imp__sub_8267BBC0) {
  const uint32_t p = guest::r32(ctx.r3);
  const uint32_t v = guest::r32(ctx.r4);
  const uint32_t o = (p & 1) ^ 1;
  const uint32_t j = attacker(base);
  const uint32_t neutral = guest::load_u32(base, kNeutralFloat);
  for (uint32_t i = 0; i < 3; ++i) guest::store_u32(base, v + 4 * i, neutral);

  uint32_t a;
  if (j == o && character(base, o).action_state == kAttackState) {
    a = o;
  } else if (j == (o ^ 2) && character(base, o ^ 2).action_state == kAttackState) {
    a = o ^ 2;
  } else {
    ctx.r3 = 0;
    return;
  }
  const VolleyBallState& b = ball(base);
  const float ax = b.plan_contact.x, az = b.plan_contact.z;
  float bx, bz;
  if (b.contact_code == kSpikeAction) {
    bx = b.target.x;
    bz = b.target.z;
  } else {
    guest::Frame frame(ctx, base, kFrameSize);
    const uint32_t point = frame.local(kPointOffset);
    ctx.r3 = point;
    ctx.r4 = a;
    ctx.r5 = 0;
    ctx.r6 = 3;
    sub_82683CF8(ctx, base);
    bx = guest::load_f32(base, point);
    bz = guest::load_f32(base, point + 8);
  }
  const float vz = guest::load_f32(base, v + 8);
  const float q = (vz - az) / (bz - az);
  guest::store_f32(base, v, guest::fma(q, bx - ax, ax));
  ctx.r3 = 1;
}

// f1 = the time until the ball next comes down to the attack height on the
// side of team r3 (its low bit), or LO when it does not.
PPC_FUNC_IMPL(__imp__sub_8267BDE8) {
  const uint32_t t = guest::r32(ctx.r3) & 1;
  if (team_record(base, t).request == kTacticRequest && team_tactic(base).active != 0) {
    sub_8267D148(ctx, base);
    return;
  }
  guest::Frame frame(ctx, base, kFrameSize);
  const uint32_t point = frame.local(kPointOffset);
  const float height = image_f32(base, kAttackHeight);
  ctx.f1 = height;
  sub_82685198(ctx, base);
  float at = from_now(base, ctx.f1);
  if (at < image_f32(base, kNeutralFloat) || on_side(base, t, z_at(ctx, base, point, at))) {
    ctx.f1 = at;
    return;
  }
  ctx.f1 = height;
  sub_82685220(ctx, base);
  at = from_now(base, ctx.f1);
  ctx.f1 = on_side(base, t, z_at(ctx, base, point, at)) ? at : image_f32(base, kNoAttack);
}

// f1 = the time left before player r3 must start its block against the
// current attacker.
PPC_FUNC_IMPL(__imp__sub_8267BCF0) {
  const uint32_t p = guest::r32(ctx.r3);
  const VolleyActionTiming& jump = timing(base, kBlockJump);
  const float j = character(base, p).action_state == kBlockState
                      ? image_f32(base, kNeutralFloat)
                      : static_cast<float>(jump.contact_frames.get() + jump.contact_mark.get() +
                                           jump.third_mark.get());
  const float land = static_cast<float>(timing(base, kBlockLand).contact_frames.get());
  const float k = image_f32(base, kBlockMargin) + (land + j);
  ctx.r3 = attacker(base);
  ctx.r4 = 0;
  sub_8267BDE8(ctx, base);
  const float tb = static_cast<float>(ctx.f1);
  if (tb < image_f32(base, kNeutralFloat)) {
    ctx.f1 = image_f32(base, kAttackPassed);
    return;
  }
  const float v = ball(base).plan_contact.z;
  const float reach = std::sqrt(v * v);
  ctx.f1 = guest::fma(reach, image_f32(base, kHeightFactor), tb) - k;
}
