// The watercraft race's water surface: the water pre-pass of the render-pass
// dispatcher, which draws the water first in every race frame.
#include "minigames/water_surface/water_render.h"
#include "velra_pch.h"

// Water pre-pass of the render-pass dispatcher (r3 = 0, not read): the mask
// pass, the surface pass (only with pass-flag bit value 4 and its textures)
// and the stencil tint pass, each over the central grid and the two rings.
PPC_FUNC_IMPL(__imp__sub_8265A560) {
  using namespace velra::game::water_render;
  namespace water = velra::game::water;
  const uint32_t flags = word(base, kPassFlagTable + 4 * word(base, kPassFlagIndex));
  auto each_ring = [&](auto&& draw) {
    for (uint32_t k = 0; k < water::kRingCount; ++k) draw(water::ring_address(k));
  };
  auto ring_with_offset = [&](uint32_t offset) {
    return [&ctx, base, offset](uint32_t ring) {
      ctx.r3 = ring;
      ctx.f1 = f32(base, offset);
      sub_8265CC18(ctx, base);
    };
  };

  sub_8265B1C0(ctx, base);
  ctx.r3 = water::kWaterMesh;
  sub_8265B560(ctx, base);
  each_ring(ring_with_offset(water::kImageZero));
  sub_8265B6D0(ctx, base);

  ctx.r5 = flags;
  sub_8265AE60(ctx, base);
  ctx.r3 = water::kWaterMesh;
  ctx.r4 = flags;
  sub_8265C090(ctx, base);
  each_ring([&](uint32_t ring) {
    ctx.r3 = ring;
    ctx.r4 = flags;
    sub_8265C9B0(ctx, base);
  });

  sub_8265B830(ctx, base);
  ctx.r3 = water::kWaterMesh;
  sub_8265BB00(ctx, base);
  each_ring(ring_with_offset(kStencilRingOffset));
  sub_8265BCD0(ctx, base);
}
