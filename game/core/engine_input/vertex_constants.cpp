// Vertex-shader constants the game's draw code sets around particular draws:
// float constants 80 to 83 (a start value, a set that is remembered in the
// flags at 0x83DC8618, and a reset of the remembered ones to the neutral
// value), and boolean constant 2 through the device's setter with a cache.
// The float constants are written straight into the device's shadow and
// marked dirty, so that the next draw uploads them.
#include "guest.h"
#include "velra_pch.h"

namespace {

using guest::r32;
constexpr guest::Global<guest::be<uint32_t>> kGpuDevice{0x83DC4F30};  // also RenderContext +72
constexpr uint32_t kBoolCache = 0x83DC5D40 + 2848;  // ShaderStateCache: boolean constant 2
constexpr uint32_t kNeutral = 0x823E9434;
constexpr uint32_t kFull = 0x82063DE0;

// Writes constant c of the device's shadow from a four-float vector built on
// the frame and sets its group's dirty bit.
void set_constant(PPCContext& ctx, uint8_t* base, uint32_t c, const float (&v)[4]) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t vector = frame.local(80);
  for (uint32_t k = 0; k < 4; ++k) guest::store_f32(base, vector + 4 * k, v[k]);
  const uint32_t device = kGpuDevice(base);
  for (uint32_t k = 0; k < 4; ++k) {
    guest::store_u32(base, device + 1792 + 16 * c + 4 * k, guest::load_u32(base, vector + 4 * k));
  }
  guest::store_u64(base, device, guest::load_u64(base, device) | (uint64_t{1} << (63 - c / 4)));
}

}  // namespace

// Start values of constants 80 to 83 (graphics start-up): (full, neutral,
// full, neutral) each.
PPC_FUNC_IMPL(__imp__sub_8274C100) {
  const float k = guest::load_f32(base, kNeutral), k2 = guest::load_f32(base, kFull);
  for (uint32_t c = 80; c < 84; ++c) set_constant(ctx, base, c, {k2, k, k2, k});
}

// Sets constant 80 + r6 to (f1, f2, neutral, neutral) and remembers it in
// word r6 of the flags at r3.
PPC_FUNC_IMPL(__imp__sub_8274C1D8) {
  const uint32_t flags = r32(ctx.r3);
  const uint32_t i = r32(ctx.r6);
  const float k = guest::load_f32(base, kNeutral);
  set_constant(ctx, base, 80 + i, {static_cast<float>(ctx.f1), static_cast<float>(ctx.f2), k, k});
  guest::store_u32(base, flags + 4 * i, 1);
}

// Puts every remembered constant of 80 to 83 back to the neutral value and
// forgets it.
PPC_FUNC_IMPL(__imp__sub_8274C2A0) {
  const uint32_t flags = r32(ctx.r3);
  const float k = guest::load_f32(base, kNeutral);
  for (uint32_t i = 0; i < 4; ++i) {
    if (guest::load_u32(base, flags + 4 * i) == 0) continue;
    set_constant(ctx, base, 80 + i, {k, k, k, k});
    guest::store_u32(base, flags + 4 * i, 0);
  }
}

// Boolean constant 2 = r4, through the device's setter unless the cached
// value is already r4.
PPC_FUNC_IMPL(__imp__sub_8274C398) {
  const uint32_t value = r32(ctx.r4);
  if (guest::load_u32(base, kBoolCache) == value) return;
  guest::Frame frame(ctx, base, 112);
  const uint32_t word = frame.local(80);
  guest::store_u32(base, word, value);
  ctx.r3 = kGpuDevice(base);
  ctx.r4 = 2;
  ctx.r5 = word;
  ctx.r6 = 1;
  sub_826FA9F0(ctx, base);
  guest::store_u32(base, kBoolCache, value);
}

// Accessor: the word at +8 of the object named at r3 + 112.
PPC_FUNC_IMPL(__imp__sub_8274B2F8) {
  ctx.r3 = guest::load_u32(base, guest::load_u32(base, r32(ctx.r3) + 112) + 8);
}
