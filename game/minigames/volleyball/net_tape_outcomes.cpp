// The outcomes of a ball that comes down through the tape band at the top
// of the net. The net contact response picks one of four handlers through
// the handler table of the game image; each relaunches the ball and marks
// the contact as action 9. Two only scale the ball's velocity; the other two
// send the ball toward a receiver of the team on the far side of the
// contact, chosen from the ball's direction of travel.
#include <cmath>

#include "hooked_calls.h"
#include "minigames/volleyball/receiving_time.h"
#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;

namespace {

constexpr uint32_t kFactorFA = 0x82064494;
constexpr uint32_t kFactorFB = 0x821CD7CC;
constexpr uint32_t kFactorA = 0x8228A5C0;
constexpr uint32_t kFactorZ = 0x821CE80C;       // CZ
constexpr uint32_t kTargetHeight = 0x823EBA6C;  // TY
constexpr uint32_t kReceiverOffset = 0x82200800;
// Limits of the target z: ZN1 and ZN2 in the half with negative z, ZP1 and
// ZP2 in the other.
constexpr uint32_t kNegativeNear = 0x821CE398;   // ZN1
constexpr uint32_t kNegativeFar = 0x82200274;    // ZN2
constexpr uint32_t kPositiveNear = 0x820BD90C;   // ZP1
constexpr uint32_t kPositiveFar = 0x821CB16C;    // ZP2
constexpr uint32_t kLongestFlight = 0x823EC294;  // TMAX
constexpr uint32_t kRadiansToUnits = 0x823EB94C;

constexpr uint8_t kTapeContact = 9;
// Receivers whose directions differ by less than this share the choice by
// a random bit.
constexpr uint32_t kCloseAngles = 910;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// An angle difference folded to 0..0x8000.
uint32_t fold(uint32_t angle) {
  const uint32_t a = angle & 0xFFFF;
  return a >= 0x8001 ? 0x10000 - a : a;
}

// The angle between the ball's horizontal travel and the direction from
// the ball to player q.
uint32_t angle_to(PPCContext& ctx, uint8_t* base, uint32_t q) {
  const VolleyBallState& b = ball(base);
  const CharacterState& cs = character(base, q);
  ctx.f1 = b.velocity.x.get();
  ctx.f2 = b.velocity.z.get();
  ctx.f3 = cs.position.x.get() - b.pos.x.get();
  ctx.f4 = cs.position.z.get() - b.pos.z.get();
  sub_82686148(ctx, base);
  return guest::r32(ctx.r3);
}

// The receiver of the team that did not make the contact being processed.
uint32_t far_receiver(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 1 - (ball(base).contact_player & 1u);
  sub_826861B0(ctx, base);
  return guest::r32(ctx.r3);
}

void relaunch(PPCContext& ctx, uint8_t* base, float vx, float vy, float vz) {
  ctx.f1 = vx;
  ctx.f2 = vy;
  ctx.f3 = vz;
  sub_82684D80(ctx, base);
}

// A new flight with the velocity scaled by (fx, fy, fz).
void scale_velocity(PPCContext& ctx, uint8_t* base, float fx, float fy, float fz) {
  VolleyBallState& b = ball(base);
  relaunch(ctx, base, b.velocity.x.get() * fx, b.velocity.y.get() * fy, b.velocity.z.get() * fz);
  b.contact_code = kTapeContact;
}

void fly_to_target(PPCContext& ctx, uint8_t* base, float time) {
  ctx.f1 = time;
  sub_82684B08(ctx, base);
  ball(base).contact_code = kTapeContact;
}

}  // namespace

// r3 = the angle in angle units between the vectors (f1, f2) and (f3, f4);
// 0x80000000 when either is zero.
PPC_FUNC_IMPL(__imp__sub_82686148) {
  const auto ax = static_cast<float>(ctx.f1), az = static_cast<float>(ctx.f2);
  const auto bx = static_cast<float>(ctx.f3), bz = static_cast<float>(ctx.f4);
  const float aa = guest::fma(az, az, ax * ax);
  const float bb = guest::fma(bz, bz, bx * bx);
  const float dot = guest::fma(az, bz, ax * bx);
  ctx.f1 = dot / (std::sqrt(bb) * std::sqrt(aa));
  sub_829EE1F8(ctx, base);
  const float angle = static_cast<float>(ctx.f1);
  ctx.r3 = static_cast<uint32_t>(guest::to_s32(angle * image(base, kRadiansToUnits)));
}

// r3 = the receiver of team r3 (the team's player t or t OR 2) that lies
// more in the ball's way; players nearly in the same direction are chosen
// between by the lowest bit of one draw.
PPC_FUNC_IMPL(__imp__sub_826861B0) {
  const uint32_t t = guest::r32(ctx.r3);
  const uint32_t u = t | 2;
  const uint32_t at = angle_to(ctx, base, t);
  const uint32_t au = angle_to(ctx, base, u);
  if (fold(at - au) < kCloseAngles) {
    sub_8250BD40(ctx, base);
    ctx.r3 = (ctx.r3 & 1) != 0 ? u : t;
    return;
  }
  ctx.r3 = fold(at) > fold(au) ? u : t;
}

// The ball falls on beyond the tape, slowed: x and y by FA, z by FB.
PPC_FUNC_IMPL(__imp__sub_82685D90) {
  const guest::CallsFrom calls(ctx, 0x82685D90);
  const float fa = image(base, kFactorFA);
  scale_velocity(ctx, base, fa, fa, image(base, kFactorFB));
  ctx.r3 = 0;
}

// The ball pops off the tape: x and z by A, y by CZ.
PPC_FUNC_IMPL(__imp__sub_82685DF8) {
  const guest::CallsFrom calls(ctx, 0x82685DF8);
  const float a = image(base, kFactorA);
  scale_velocity(ctx, base, a, image(base, kFactorZ), a);
  ctx.r3 = 1;
}

// The ball goes to a spot beside a receiver of the far team, at the time
// that receiver needs to get there (at most TMAX); the receiver is recorded.
PPC_FUNC_IMPL(__imp__sub_82685E60) {
  const guest::CallsFrom calls(ctx, 0x82685E60);
  const uint32_t q = far_receiver(ctx, base);
  VolleyBallState& b = ball(base);
  const CharacterState& cs = character(base, q);
  b.target.y = image(base, kTargetHeight);
  b.target.x = cs.position.x.get();
  const float zq = cs.position.z.get();
  const float offset = image(base, kReceiverOffset);
  if (zq < image(base, kNeutralFloat)) {
    const float z = zq + offset;
    b.target.z = z;
    if (z > image(base, kNegativeNear)) {
      b.target.z = image(base, kNegativeNear);
    } else if (z < image(base, kNegativeFar)) {
      b.target.z = image(base, kNegativeFar);
    }
  } else {
    const float z = zq - offset;
    b.target.z = z;
    if (z < image(base, kPositiveNear)) {
      b.target.z = image(base, kPositiveNear);
    } else if (z > image(base, kPositiveFar)) {
      b.target.z = image(base, kPositiveFar);
    }
  }
  float time = receiving_time(ctx, base, q, ball_field(offsetof(VolleyBallState, target)));
  const float longest = image(base, kLongestFlight);
  if (time > longest) time = longest;
  fly_to_target(ctx, base, time);
  b.tape_receiver = static_cast<uint8_t>(q);
  ctx.r3 = 1;
}

// The ball goes to the floor point near a receiver of the far team in the
// longest flight time, kept off the net by one limit of the receiver's half.
PPC_FUNC_IMPL(__imp__sub_82685FB8) {
  const guest::CallsFrom calls(ctx, 0x82685FB8);
  const uint32_t q = far_receiver(ctx, base);
  ctx.r3 = ball_field(offsetof(VolleyBallState, target));
  ctx.r4 = q;
  ctx.f1 = image(base, kUnitFloat);
  sub_826862B8(ctx, base);
  VolleyBallState& b = ball(base);
  if ((kSideWord(base).get() ^ (q & 1)) == 1) {
    if (b.target.z.get() < image(base, kPositiveNear)) b.target.z = image(base, kPositiveNear);
  } else if (b.target.z.get() > image(base, kNegativeNear)) {
    b.target.z = image(base, kNegativeNear);
  }
  fly_to_target(ctx, base, image(base, kLongestFlight));
  ctx.r3 = 1;
}
