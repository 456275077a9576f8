// The motion key-track sampler that other location scenes and the watercraft
// race read their motions' key vectors with: the two keys around a time,
// blended linearly and scaled by two image factors.
#include "core/engine/shader_state.h"
#include "velra_pch.h"

namespace {

using guest::r32;
using velra::game::engine::set_vreg;
using velra::game::engine::Vec4;

constexpr uint32_t kKeyTrackChunk = 14;
constexpr uint32_t kKeySize = 12;
constexpr uint32_t kUnit = 0x82063DE0;           // float: w of both keys, bound of the fraction
constexpr uint32_t kLowFraction = 0x823EB800;    // double: taken for a negative fraction
constexpr uint32_t kUpperFraction = 0x823EB870;  // double: taken once it reaches the bound
constexpr uint32_t kFirstFactor = 0x82064320;    // float
constexpr uint32_t kSecondFactor = 0x823EC138;   // float

// The vector unit's arithmetic: denormal inputs and results count as zero.
float vector_op(float a, float b, float (*op)(float, float)) {
  return guest::flush_denormal(op(guest::flush_denormal(a), guest::flush_denormal(b)));
}

}  // namespace

// ---- Key vector of track r5 of motion r3, character r4, at time f1 in key
// steps: v1 = ((B - A) t + A) x factor 1 x factor 2, A and B the keys around
// the time (w = the unit float), t the part of the step passed. A motion
// without key-track chunk gives the zero vector. The key index is limited
// from above only by the motion data; a time below 0 or a count below 1
// would take an index below 0, so both indices are kept at 0 or more.
PPC_FUNC_IMPL(__imp__sub_825D2D68) {
  const uint32_t motion = r32(ctx.r3), character = r32(ctx.r4), track = r32(ctx.r5);
  const double time = ctx.f1;
  ctx.r3 = character;
  ctx.r4 = motion;
  ctx.r5 = kKeyTrackChunk;
  sub_82511AB8(ctx, base);
  if (r32(ctx.r3) == 0) {
    set_vreg(ctx, 1, {0.0f, 0.0f, 0.0f, 0.0f});
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t count_word = frame.local(0x50);
  guest::store_u32(base, count_word, 0);
  ctx.r3 = motion;
  ctx.r4 = character;
  ctx.r5 = track;
  ctx.r6 = count_word;
  sub_825A4C50(ctx, base);
  const uint32_t keys = r32(ctx.r3);
  const int32_t last = static_cast<int32_t>(guest::load_u32(base, count_word)) - 1;

  int32_t i = guest::to_s32(time);
  if (last < i) i = last;
  int32_t j = last < i + 1 ? last : i + 1;
  if (i < 0) i = 0;
  if (j < 0) j = 0;

  const float unit = guest::load_f32(base, kUnit);
  float t = static_cast<float>(time - static_cast<float>(i));
  if (!(t >= 0.0f)) t = static_cast<float>(guest::load_f64(base, kLowFraction));
  if (t - unit >= 0.0f) t = static_cast<float>(guest::load_f64(base, kUpperFraction));

  const uint32_t a = keys + kKeySize * static_cast<uint32_t>(i);
  const uint32_t b = keys + kKeySize * static_cast<uint32_t>(j);
  const float f1 = guest::load_f32(base, kFirstFactor), f2 = guest::load_f32(base, kSecondFactor);
  const auto sub = [](float x, float y) { return x - y; };
  const auto mul = [](float x, float y) { return x * y; };
  const auto add = [](float x, float y) { return x + y; };
  Vec4 result;
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const float ka = lane < 3 ? guest::load_f32(base, a + 4 * lane) : unit;
    const float kb = lane < 3 ? guest::load_f32(base, b + 4 * lane) : unit;
    const float d = vector_op(t, vector_op(kb, ka, sub), mul);
    const float e = vector_op(vector_op(d, ka, add), f1, mul);
    result[lane] = vector_op(e, f2, mul);
  }
  set_vreg(ctx, 1, result);
}
