// The closed-form flight of the volleyball between two contacts: horizontal
// motion damped exponentially, height a parabola under gravity, both measured
// by the flight clock `ball_t`. The evaluators here answer the damped
// displacement, the time to cover a distance, the times the flight passes a
// height and the position at a clock value, and advance the ball to the
// current clock. All arithmetic is single precision step by step; the fused
// steps round once.
#include <bit>
#include <cmath>

#include "minigames/volleyball/volleyball_records.h"
#include "velra_pch.h"

using namespace velra::game::volleyball;
using guest::r32;

namespace {

constexpr uint32_t kQuadratic = 0x821CE398;     // a = KA·g
constexpr uint32_t kDiscriminant = 0x821CE5A0;  // b² − KB·a·c
constexpr uint32_t kDenominator = 0x821CE4A4;   // KC·a
constexpr uint32_t kSmallestLogArgument = 0x8228A57C;
constexpr uint32_t kNever = 0x8228B9B0;  // also the numerator of the logarithmic time
constexpr uint32_t kFixedHeight = 0x823EBA6C;

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

bool infinite_or_nan(float value) {
  return (std::bit_cast<uint32_t>(value) & 0x7F800000u) == 0x7F800000u;
}

// D(τ) through the translated routine, which a hook may replace.
float displacement(PPCContext& ctx, uint8_t* base, float tau) {
  ctx.f1 = tau;
  sub_82684998(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The two roots of a·τ² + b·τ + c = 0 with a = KA·g; none when the
// discriminant is below K0.
struct Crossings {
  bool real;
  float lo, hi;
  float larger() const { return hi < lo ? lo : hi; }
  float smaller() const { return lo < hi ? lo : hi; }
};

Crossings crossings(uint8_t* base, float c, float b) {
  const float a = image(base, kQuadratic) * ball(base).gravity.get();
  const float n = (a * c) * image(base, kDiscriminant);
  const float disc = guest::fma(b, b, -n);
  if (image(base, kNeutralFloat) > disc) return {false, 0.0f, 0.0f};
  const float s = std::sqrt(disc);
  const float den = image(base, kDenominator) * a;
  return {true, (-b - s) / den, (s - b) / den};
}

// Crossings of the current flight at height h.
Crossings height_crossings(uint8_t* base, float h) {
  const VolleyBallState& b = ball(base);
  return crossings(base, b.origin.y.get() - h, b.flight_velocity.y.get());
}

// The model position at flight time τ. D(τ) depends on τ and the damping
// only, so one evaluation serves x and z.
void position_at(PPCContext& ctx, uint8_t* base, float tau, VolleyVec3& out) {
  const VolleyBallState& b = ball(base);
  const float d = displacement(ctx, base, tau);
  const float u = guest::fma(b.flight_velocity.y.get(), tau, b.origin.y.get());
  const float w = tau * (b.gravity.get() * tau);
  out.y = -guest::fma(w, image(base, kGravityFactor), -u);
  out.x = guest::fma(d, b.flight_velocity.x.get(), b.origin.x.get());
  out.z = guest::fma(d, b.flight_velocity.z.get(), b.origin.z.get());
}

// The ball velocity per frame from the change of position, unless the frame
// step is K0.
void measure_velocity(uint8_t* base) {
  const float step = kFrameStep(base);
  if (step == image(base, kNeutralFloat)) return;
  VolleyBallState& ball = velra::game::volleyball::ball(base);
  const float s = image(base, kUnitFloat) / step;
  ball.velocity.x = (ball.pos.x.get() - ball.previous.x.get()) * s;
  ball.velocity.y = (ball.pos.y.get() - ball.previous.y.get()) * s;
  ball.velocity.z = (ball.pos.z.get() - ball.previous.z.get()) * s;
}

}  // namespace

// Damped displacement factor: f1 = τ; f1 = D(τ) = (K1 − e^(−k·τ)) / k, or τ
// without damping or when the exponential is not finite.
PPC_FUNC_IMPL(__imp__sub_82684998) {
  const float tau = static_cast<float>(ctx.f1);
  const float k = ball(base).damping;
  if (k == image(base, kNeutralFloat)) {
    ctx.f1 = tau;
    return;
  }
  const float p = k * tau;
  ctx.f1 = -p;
  sub_829EEC88(ctx, base);
  const float e = static_cast<float>(ctx.f1);
  ctx.f1 = infinite_or_nan(e) ? tau : (e - image(base, kUnitFloat)) / -k;
}

// Flight time to cover the horizontal distance f1 from the speed f2.
PPC_FUNC_IMPL(__imp__sub_82684A30) {
  const float d = static_cast<float>(ctx.f1);
  const float v = static_cast<float>(ctx.f2);
  const float k = ball(base).damping;
  const float one = image(base, kUnitFloat);
  if (v == image(base, kNeutralFloat)) {
    ctx.f1 = one;
    return;
  }
  if (k == image(base, kNeutralFloat)) {
    ctx.f1 = d / v;
    return;
  }
  const float q = one / v;
  const float r = q * k;
  float arg = -guest::fma(r, d, -one);
  const float smallest = image(base, kSmallestLogArgument);
  if (smallest > arg) arg = smallest;
  ctx.f1 = arg;
  sub_829EF600(ctx, base);
  const float l = static_cast<float>(ctx.f1);
  ctx.f1 = infinite_or_nan(l) ? q * d : (image(base, kNever) / k) * l;
}

// Landing time: the larger root of a·τ² + f2·τ + f1 = 0, or K0 without one.
PPC_FUNC_IMPL(__imp__sub_82685360) {
  const Crossings x = crossings(base, static_cast<float>(ctx.f1), static_cast<float>(ctx.f2));
  ctx.f1 = x.real ? x.larger() : image(base, kNeutralFloat);
}

// The later flight time at height f1, or KN when the flight never gets there.
PPC_FUNC_IMPL(__imp__sub_82685198) {
  const Crossings x = height_crossings(base, static_cast<float>(ctx.f1));
  ctx.f1 = x.real ? x.larger() : image(base, kNever);
}

// The earlier flight time at the fixed height KH, or KN.
PPC_FUNC_IMPL(__imp__sub_82685220) {
  const Crossings x = height_crossings(base, image(base, kFixedHeight));
  ctx.f1 = x.real ? x.smaller() : image(base, kNever);
}

// The model position at clock `ball_t` + f1 − K1, written to r4.
PPC_FUNC_IMPL(__imp__sub_826852B0) {
  const uint32_t out = r32(ctx.r4);
  const float t = ball(base).ball_t.get() + static_cast<float>(ctx.f1);
  const float tau = t - image(base, kUnitFloat);
  position_at(ctx, base, tau, guest::at<VolleyVec3>(base, out));
}

// Places the ball at the current clock and measures its velocity.
PPC_FUNC_IMPL(__imp__sub_82685040) {
  VolleyBallState& b = ball(base);
  position_at(ctx, base, b.ball_t.get(), b.pos);
  measure_velocity(base);
}

// Measures the ball velocity from the current position.
PPC_FUNC_IMPL(__imp__sub_82685128) { measure_velocity(base); }
