// The spawn method of the second group's particle objects: one particle
// record with a randomised velocity, sizes and fade, handed to the object's
// own add-particle method.
#include "guest.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kBoundA = 0x821CD50C;  // horizontal spread
constexpr uint32_t kBoundB = 0x821CB0B4;  // vertical spread
constexpr uint32_t kCentre = 0x821CE114;
constexpr uint32_t kSizeBase = 0x821CD7A4;
constexpr uint32_t kSizeSpread = 0x82064494;
constexpr uint32_t kSizeBaseB = 0x82064468;
constexpr uint32_t kScaleSpread = 0x82200B94;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;

// The shared generator's draws, reached through the function table.
constexpr uint32_t kBoundedDraw = 0x8273F890;  // r3 = the bound's address
constexpr uint32_t kUnitDraw = 0x8273F948;

constexpr uint32_t kLifetime = 80;    // particle object: lifetime in frames
constexpr uint32_t kAddSlot = 7;      // particle object: takes the record over
constexpr uint32_t kRecordAt = 0x50;  // the record in this routine's frame

float bounded_draw(PPCContext& ctx, uint8_t* base, uint32_t bound) {
  ctx.r3 = bound;
  guest::call_indirect(ctx, base, kBoundedDraw);
  return static_cast<float>(ctx.f1);
}

float unit_draw(PPCContext& ctx, uint8_t* base) {
  guest::call_indirect(ctx, base, kUnitDraw);
  return static_cast<float>(ctx.f1);
}

}  // namespace

// Spawns one particle at the 16-byte position at r4 for the particle object
// in r3. Three bounded draws (the third gives x, the second y, the first z of
// the velocity) and three unit draws (sizes, then the scale) in that order;
// the record's previous position is left to the particle step.
PPC_FUNC_IMPL(__imp__sub_825D94F0) {
  const uint32_t object = r32(ctx.r3);
  const uint32_t position = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x100);
  const uint32_t record = frame.local(kRecordAt);
  const float d1 = bounded_draw(ctx, base, kBoundA);
  const float d2 = bounded_draw(ctx, base, kBoundB);
  const float d3 = bounded_draw(ctx, base, kBoundA);
  const float centre = load_f32(base, kCentre);
  const float zero = load_f32(base, kZero);
  const float one = load_f32(base, kOne);
  const float spread = load_f32(base, kSizeSpread);
  guest::copy_guest(base, record, position, 16);
  const float velocity[4] = {d3 - centre, d2 + load_f32(base, kBoundB), d1 - centre, zero};
  for (uint32_t i = 0; i < 4; ++i) {
    store_f32(base, record + 32 + 4 * i, velocity[i]);
    store_u32(base, record + 48 + 4 * i, 0);
  }
  const float u4 = unit_draw(ctx, base);
  const float u5 = unit_draw(ctx, base);
  store_f32(base, record + 64, guest::fma(u5, spread, load_f32(base, kSizeBaseB)));
  store_f32(base, record + 68, guest::fma(u4, spread, load_f32(base, kSizeBase)));
  const float u6 = unit_draw(ctx, base);
  const float scale = guest::fma(u6, load_f32(base, kScaleSpread), one);
  store_f32(base, record + 72, one);
  store_f32(base, record + 76, zero);
  store_f32(base, record + 80, zero);
  store_f32(base, record + 84, scale);
  store_f32(base, record + 88, scale);
  store_f32(base, record + 92, zero);
  store_f32(base, record + 96, static_cast<float>(guest::load_u32(base, object + kLifetime)));
  store_f32(base, record + 100, zero);
  store_u32(base, record + 104, 1);
  for (uint32_t word : {108u, 112u, 116u}) store_u32(base, record + word, 0);
  ctx.r4 = record;
  guest::call_virtual(ctx, base, object, kAddSlot);
}
