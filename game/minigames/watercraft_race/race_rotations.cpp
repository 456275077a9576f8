// Rotations of the race's physics: the rotation matrix of a rotation triple
// and the rotation triple of a matrix.
#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kFrameSize = 0x120;
constexpr uint32_t kYawLocal = 0x50;  // three 64-byte matrices, 16-byte aligned
constexpr uint32_t kPitchLocal = 0x90;
constexpr uint32_t kRollLocal = 0xD0;

}  // namespace

// Rotation matrix: r3 = 64-byte output, v1 = (pitch, yaw, roll, w unused).
// M = (Z x X) x Y of the single-axis builders, so that a row vector is turned
// by the roll first, then the pitch, then the yaw. r3 is kept.
PPC_FUNC_IMPL(__imp__sub_82644E68) {
  const uint32_t out = guest::r32(ctx.r3);
  const engine::Vec4 angles = engine::vreg(ctx, 1);
  engine::Mat4 m;
  {
    guest::Frame frame(ctx, base, kFrameSize);
    const auto build = [&](PPCFunc* builder, uint32_t local, float angle) {
      ctx.r3 = frame.local(local);
      ctx.f1 = angle;
      builder(ctx, base);
    };
    build(sub_82417A58, kYawLocal, angles[1]);
    build(sub_82417988, kPitchLocal, angles[0]);
    build(sub_82417B28, kRollLocal, angles[2]);
    const engine::Mat4 y = engine::load_mat4(base, frame.local(kYawLocal));
    const engine::Mat4 x = engine::load_mat4(base, frame.local(kPitchLocal));
    const engine::Mat4 z = engine::load_mat4(base, frame.local(kRollLocal));
    m = engine::multiply(engine::multiply(z, x), y);
  }
  engine::store_mat4(base, out, m);
  ctx.r3 = out;
}

namespace {

constexpr uint32_t kZero = 0x823E9434, kOne = 0x82063DE0;
constexpr uint32_t kUpHigh = 0x820B3F24;         // row 2's y at or above: pointing up
constexpr uint32_t kUpLow = 0x823EBED0;          // row 2's y at or below: pointing down
constexpr uint32_t kHalfTurn = 0x82064320;       // h
constexpr uint32_t kFullTurn = 0x821E0854;       // t
constexpr uint32_t kBelowTurn = 0x823EB8E8;      // a difference below this gains a turn
constexpr uint32_t kJump = 0x823EBECC;           // a heading jump this large is turned round
constexpr uint32_t kMinusOne = 0x8228B9B0;       // q: lower edge of the arc cosine's domain
constexpr uint32_t kDomainLow = 0x823EB878;      // f64 taken below the domain
constexpr uint32_t kDomainHigh = 0x823EB870;     // f64 taken at or above its upper edge
constexpr uint32_t kSideTurn = 0x8228B9A4;       // a: from the heading to the side direction
constexpr uint32_t kVerticalPitch = 0x823EB9B8;  // p
constexpr uint32_t kWrapScale = 0x8205033C;      // Q
constexpr uint32_t kWrapPeriod = 0x82050334;     // P

struct V3 {
  float x, y, z;
};

V3 row(const uint8_t* base, uint32_t m, uint32_t i) {
  const uint32_t r = m + 16 * i;
  return {guest::load_f32(base, r), guest::load_f32(base, r + 4), guest::load_f32(base, r + 8)};
}
float dot3(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(const V3& a, const V3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float crt(PPCContext& ctx, uint8_t* base, PPCFunc* fn, double x) {
  ctx.f1 = x;
  fn(ctx, base);
  return static_cast<float>(ctx.f1);
}

// Heading direction (sin ψ, 0, cos ψ) through the C runtime.
V3 heading_vector(PPCContext& ctx, uint8_t* base, float psi) {
  const float s = crt(ctx, base, sub_829ECE48, psi);
  const float c = crt(ctx, base, sub_829ECF20, psi);
  return {s, guest::load_f32(base, kZero), c};
}

// Arc cosine of a dot product held to the function's domain.
float clamped_acos(PPCContext& ctx, uint8_t* base, float x) {
  double v = x;
  if (x - guest::load_f32(base, kMinusOne) < 0.0f) v = guest::load_f64(base, kDomainLow);
  if (v - guest::load_f32(base, kOne) >= 0.0) v = guest::load_f64(base, kDomainHigh);
  return crt(ctx, base, sub_829EE1F8, v);
}

}  // namespace

// Orientation angles: r3 = rotation matrix R (rows 0-2), f1 = the previous
// heading. v1 = (pitch, heading, bank, 0), each wrapped into one period. The
// heading is taken from row 2 and kept continuous with the previous one (a
// jump of half a turn or so is read as the upside-down solution and turned
// round); when row 2 points (nearly) straight up or down the heading cannot be
// read, so the previous heading stays and the pitch is the fixed ±p.
PPC_FUNC_IMPL(__imp__sub_826538E0) {
  const uint32_t m = guest::r32(ctx.r3);
  const float psi_prev = static_cast<float>(ctx.f1);
  const V3 r0 = row(base, m, 0), r2 = row(base, m, 2);
  const float zero = guest::load_f32(base, kZero);
  const float up_high = guest::load_f32(base, kUpHigh), up_low = guest::load_f32(base, kUpLow);
  const float full_turn = guest::load_f32(base, kFullTurn);
  const float side_turn = guest::load_f32(base, kSideTurn);
  float theta, psi;
  V3 side;
  if (r2.y < up_high && r2.y > up_low) {
    ctx.f2 = r2.z;
    psi = crt(ctx, base, sub_829ECD18, r2.x);
    float d = psi - psi_prev;
    if (!(d < guest::load_f32(base, kHalfTurn))) {
      d = d - full_turn;
    } else if (d < guest::load_f32(base, kBelowTurn)) {
      d = d + full_turn;
    }
    if (!(std::fabs(d) < guest::load_f32(base, kJump))) {
      psi = psi + guest::load_f32(base, kHalfTurn);
      if (!(psi < full_turn)) psi = psi - full_turn;
    }
    const V3 h = heading_vector(ctx, base, psi);
    theta = clamped_acos(ctx, base, dot3(h, r2));
    const V3 s = cross(h, r2);
    side = heading_vector(ctx, base, psi + side_turn);
    if (dot3(s, side) < zero) theta = -theta;
  } else {
    const float s =
        r2.y >= up_high ? guest::load_f32(base, kOne) : guest::load_f32(base, kMinusOne);
    const float n = static_cast<float>(guest::to_s32(s));
    theta = guest::load_f32(base, kVerticalPitch) * n;
    psi = psi_prev;
    side = heading_vector(ctx, base, psi_prev + side_turn);
  }
  float phi = clamped_acos(ctx, base, dot3(r0, side));
  if (dot3(cross(side, r0), r2) < zero) phi = -phi;
  const float q = guest::load_f32(base, kWrapScale), period = guest::load_f32(base, kWrapPeriod);
  const float g[4] = {theta, psi, phi, 0.0f};
  engine::Vec4 out;
  for (int l = 0; l < 4; ++l) {
    const float k = std::nearbyint(guest::flush_denormal(g[l] * q));
    out[l] = guest::flush_denormal(g[l] - guest::flush_denormal(period * k));
  }
  engine::set_vreg(ctx, 1, out);
}
