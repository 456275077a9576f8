// Random launch and spin vectors of cards thrown off the table (and of the
// sparks of a burst), drawn from the engine's shared generator. The order of
// the draws is part of the game: every later draw depends on it.
#include "velra_pch.h"

namespace {

using guest::r32;

// Launch range record.
constexpr uint32_t kScaleLow = 32, kScaleHigh = 36, kAngleLow = 40, kAngleHigh = 44;

constexpr uint32_t kA = 0x823E9434;
constexpr uint32_t kB = 0x8228B9B0;
constexpr uint32_t kG = 0x82063DE0;
constexpr uint32_t kAngleFactor = 0x823EB8F8;
constexpr uint32_t kSpinA = 0x8228B6C0, kSpinB = 0x8228B6D0;

float fl(float v) { return guest::flush_denormal(v); }

// low + (high - low) * t, with t a fresh unit draw.
float draw_between(PPCContext& ctx, uint8_t* base, uint32_t low, uint32_t high) {
  sub_8273F948(ctx, base);
  const float t = static_cast<float>(ctx.f1);
  const float lo = guest::load_f32(base, low);
  return guest::fma(guest::load_f32(base, high) - lo, t, lo);
}

// An integer draw below 2, through a bound word in the frame.
uint32_t draw_coin(PPCContext& ctx, uint8_t* base, uint32_t bound) {
  guest::store_u32(base, bound, 2);
  ctx.r3 = bound;
  sub_8273FB98(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Launch vector: r3 = output vector, r4 = launch range record. A scale and an
// angle drawn within the record's ranges and a coin for the angle's sign; the
// output is the scale times the row (a, b, a, 1) turned about Z by the angle.
PPC_FUNC_IMPL(__imp__sub_82437C60) {
  const uint32_t out = r32(ctx.r3), range = r32(ctx.r4);
  guest::Frame frame(ctx, base, 176);
  const uint32_t bound = frame.local(80), rotation = frame.local(96);
  const float s = draw_between(ctx, base, range + kScaleLow, range + kScaleHigh);
  const float m = draw_between(ctx, base, range + kAngleLow, range + kAngleHigh);
  const float a = guest::load_f32(base, kA), b = guest::load_f32(base, kB);
  const float sign = draw_coin(ctx, base, bound) == 0 ? guest::load_f32(base, kG) : b;
  ctx.r3 = rotation;
  ctx.f1 = guest::load_f32(base, kAngleFactor) * (sign * m);
  sub_82417B28(ctx, base);
  for (uint32_t j = 0; j < 4; ++j) {
    const auto r = [&](uint32_t i) { return guest::load_f32(base, rotation + 16 * i + 4 * j); };
    float acc = fl(a * r(0));
    acc = fl(guest::fma(b, r(1), acc));
    acc = fl(guest::fma(a, r(2), acc));
    acc = fl(acc + r(3));
    guest::store_f32(base, out + 4 * j, fl(s * acc));
  }
}

// Spin vector: r3 = output vector. A coin for the sign, then one fraction t
// for all four elements: the point t of the way from B to A, times the sign.
PPC_FUNC_IMPL(__imp__sub_82437DE8) {
  const uint32_t out = r32(ctx.r3);
  guest::Frame frame(ctx, base, 128);
  const float sign = draw_coin(ctx, base, frame.local(80)) == 0 ? guest::load_f32(base, kB)
                                                                : guest::load_f32(base, kG);
  sub_8273F948(ctx, base);
  const float t = static_cast<float>(ctx.f1);
  for (uint32_t i = 0; i < 4; ++i) {
    const float to = guest::load_f32(base, kSpinA + 4 * i);
    const float from = guest::load_f32(base, kSpinB + 4 * i);
    const float along = fl(guest::fma(fl(to - from), t, from));
    guest::store_f32(base, out + 4 * i, fl(along * sign));
  }
}
