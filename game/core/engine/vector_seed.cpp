// Seeds the 4-lane vector generator from the tick counter at start-up, so that
// its sequence differs from run to run: four separate tick readings, each
// offset by its own constant, mixed by four of the generator's own state
// steps. A static initialiser calls it before any generator call, so no lock
// is taken; the next initialiser copies the seed vector into the state.
#include "core/engine/vector_seed.h"

#include "orun/kernel/tick_count.h"
#include "velra_pch.h"

namespace velra::game::engine {

std::array<uint32_t, 4> mix_vector_seed(const uint8_t* base, std::array<uint32_t, 4> x) {
  auto lanes = [&](uint32_t address) {
    std::array<uint32_t, 4> v;
    for (uint32_t i = 0; i < 4; ++i) v[i] = guest::load_u32(base, address + 4 * i);
    return v;
  };
  const auto m1 = lanes(kVectorSeedMask1), m2 = lanes(kVectorSeedMask2);
  const auto s1 = lanes(kVectorSeedShift1), s2 = lanes(kVectorSeedShift2),
             s3 = lanes(kVectorSeedShift3);
  for (int step = 0; step < 4; ++step) {
    std::array<uint32_t, 4> next;
    for (int i = 0; i < 4; ++i) {
      const uint32_t r = x[(i + 1) & 3];
      const uint32_t a = r ^ (r >> (s1[i] & 31));
      const uint32_t b = a ^ ((a << (s2[i] & 31)) & m1[i]);
      next[i] = b ^ ((b << (s3[i] & 31)) & m2[i]);
    }
    x = next;
  }
  return x;
}

}  // namespace velra::game::engine

// Seed the vector generator: writes the seed vector at 0x83DC74C0 whatever r3
// holds (the incoming r3 is only parked in the caller's frame) and leaves r3
// at the seed vector.
PPC_FUNC_IMPL(__imp__sub_827423A0) {
  using namespace velra::game::engine;
  guest::store_u32(base, guest::r32(ctx.r1) + 20, guest::r32(ctx.r3));
  std::array<uint32_t, 4> x0;
  for (uint32_t i = 0; i < 4; ++i) {
    const auto ticks = static_cast<uint32_t>(orun::QueryGuestTickCount());
    x0[i] = ticks + kVectorSeedOffsets[i];
    guest::store_u32(base, kVectorSeed + 4 * i, x0[i]);
  }
  const auto x4 = mix_vector_seed(base, x0);
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, kVectorSeed + 4 * i, x4[i]);
  ctx.r3 = kVectorSeed;
}
