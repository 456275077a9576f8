// The watercraft race's water surface: the water pre-pass, and the height
// sample and the wave and wake sums, which are not translated yet (they report
// their call; the sample answers the patch's base height, the sums the zero
// vector, their answer while the waves are off).
#include "minigames/water_surface/water_render.h"
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Water pre-pass of the render-pass dispatcher (r3 = 0, not read): the mask
// pass, the surface pass (only with pass-flag bit value 4 and its textures)
// and the stencil tint pass, each over the central grid and the two rings.
PPC_FUNC_IMPL(__imp__sub_8265A560) {
  using namespace velra::game::water_render;
  const uint32_t flags = word(base, kPassFlagTable + 4 * word(base, kPassFlagIndex));
  auto each_ring = [&](auto&& draw) {
    for (uint32_t k = 0; k < kRingCount; ++k) draw(kRingRecord0 + kRingRecordBytes * k);
  };
  auto ring_with_offset = [&](uint32_t offset) {
    return [&ctx, base, offset](uint32_t ring) {
      ctx.r3 = ring;
      ctx.f1 = f32(base, offset);
      sub_8265CC18(ctx, base);
    };
  };

  sub_8265B1C0(ctx, base);
  ctx.r3 = kMeshRecord;
  sub_8265B560(ctx, base);
  each_ring(ring_with_offset(kMaskRingOffset));
  sub_8265B6D0(ctx, base);

  ctx.r5 = flags;
  sub_8265AE60(ctx, base);
  ctx.r3 = kMeshRecord;
  ctx.r4 = flags;
  sub_8265C090(ctx, base);
  each_ring([&](uint32_t ring) {
    ctx.r3 = ring;
    ctx.r4 = flags;
    sub_8265C9B0(ctx, base);
  });

  sub_8265B830(ctx, base);
  ctx.r3 = kMeshRecord;
  sub_8265BB00(ctx, base);
  each_ring(ring_with_offset(kStencilRingOffset));
  sub_8265BCD0(ctx, base);
}


// Water height at (f1 = x, f2 = z) on patch r6 (160-byte records at
// 0x834F7ED0) from height buffer r7, r5 = a 20-byte scratch record. Until the
// height grid is read, every point is answered with the patch's base height
// (float +44), the answer for a patch without a buffer; the scratch record is
// left alone.
PPC_FUNC_IMPL(__imp__sub_82659828) {
  const uint32_t patch = 0x834F7ED0 + 160 * guest::r32(ctx.r6);
  velra::game::unbuilt_routine_float(ctx, base, 0x82659828, guest::load_f32(base, patch + 44));
}

// Summed wave sources at (f1 = x, f2 = z), the vector in v1.
PPC_FUNC_IMPL(__imp__sub_82659038) {
  ctx.v[1] = {};
  velra::game::unbuilt_routine(ctx, base, 0x82659038);
}

// Summed wakes of the other racers at (f1 = x, f2 = z), r5 = racer, in v1.
PPC_FUNC_IMPL(__imp__sub_826592B8) {
  ctx.v[1] = {};
  velra::game::unbuilt_routine(ctx, base, 0x826592B8);
}

