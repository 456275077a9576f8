// Steps the bow-wave and wake producers share: the slot search over a run of
// sources, the planar rotation of a float pair, the random spread of the
// producers' speeds and crest lengths, and the countdown on the water's tick
// clock.
#include <bit>

#include "core/engine/mt_random.h"
#include "minigames/water_surface/wave_producers.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::game::water::producers {

namespace {
float k(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }
}  // namespace

uint32_t course_line(const uint8_t* base) {
  const uint32_t variant = guest::load_u32(base, kWaterHeader + offsetof(WaterHeader, course));
  return guest::load_u32(base, kCourseTable + kCourseRowBytes * variant + 8);
}

uint64_t packed_point(float x, float z) {
  return (uint64_t{std::bit_cast<uint32_t>(x)} << 32) | std::bit_cast<uint32_t>(z);
}

float random_unit(PPCContext& ctx, uint8_t* base) {
  sub_82658E40(ctx, base);
  return static_cast<float>(ctx.f1);
}

float random_spread(PPCContext& ctx, uint8_t* base, uint32_t base_address,
                    uint32_t spread_address) {
  const float one = k(base, kImageOne);
  const float r = random_unit(ctx, base) - one;
  ctx.f1 = k(base, base_address);
  ctx.f2 = k(base, spread_address);
  ctx.f3 = guest::fma(-r, r, one);
  sub_82659FC8(ctx, base);
  return static_cast<float>(ctx.f1);
}

bool count_down(const uint8_t* base, be<int32_t>& countdown) {
  const uint32_t ticks =
      guest::load_u32(base, kWaterHeader + offsetof(WaterHeader, ticks_per_update));
  const auto left = static_cast<int32_t>(static_cast<uint32_t>(countdown.get()) - ticks);
  countdown = left;
  return left < 0;
}

uint32_t pick_slot(PPCContext& ctx, uint8_t* base, uint32_t first, int32_t count) {
  ctx.r3 = first;
  ctx.r4 = guest::sign_extend(count);
  sub_82659EC0(ctx, base);
  return guest::r32(ctx.r3);
}

void restart_source(PPCContext& ctx, uint8_t* base, uint32_t source, int32_t count, float factor) {
  ctx.r3 = source;
  ctx.r4 = guest::sign_extend(count);
  ctx.f1 = factor;
  sub_82657C38(ctx, base);
}

}  // namespace velra::game::water::producers

using namespace velra::game::water;

// Slot search: r3 = the first of r4 sources 124 bytes apart. r3 = the first
// source whose timer has run out, else the one with the least time left (the
// earliest of equals); the first source for an empty run.
PPC_FUNC_IMPL(__imp__sub_82659EC0) {
  const uint32_t first = guest::r32(ctx.r3);
  const auto count = static_cast<int32_t>(guest::r32(ctx.r4));
  uint32_t best = first;
  int32_t least = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t source = first + kSourceBytes * static_cast<uint32_t>(i);
    const int32_t timer = guest::at<WaveSource>(base, source).timer;
    if (timer <= 0) {
      best = source;
      break;
    }
    if (i == 0 || timer < least) {
      best = source;
      least = timer;
    }
  }
  ctx.r3 = best;
}

// Planar rotation: the float pair (x, z) at r3 turned by the angle f1,
// x' = x c + z s and z' = z c - x s, c and s the single cosine and sine.
PPC_FUNC_IMPL(__imp__sub_82659F50) {
  const uint32_t pair = guest::r32(ctx.r3);
  const double angle = ctx.f1;
  const float c = velra::crt::math_cos(ctx, base, angle);
  const float s = velra::crt::math_sin(ctx, base, angle);
  const float x = guest::load_f32(base, pair);
  const float z = guest::load_f32(base, pair + 4);
  guest::store_f32(base, pair, guest::fma(x, c, z * s));
  guest::store_f32(base, pair + 4, guest::fma(z, c, -(x * s)));
}

// Random spread: f1 = base + s x f2 x f3, with s = -1 when the next word of
// the water's generator is odd, else +1.
PPC_FUNC_IMPL(__imp__sub_82659FC8) {
  const float centre = static_cast<float>(ctx.f1);
  const float spread = static_cast<float>(ctx.f2);
  const float weight = static_cast<float>(ctx.f3);
  const uint32_t word = velra::game::engine::draw_tempered_word(ctx, base, kWaterRandom);
  const float sign = (word & 1) != 0 ? -1.0f : 1.0f;
  ctx.f1 = guest::fma(sign * spread, weight, centre);
}
