// Render-target surfaces of the 2D drawing layer and of the services that
// draw off screen with it.
#include "platform/d3d/d3d.h"
#include "velra_pch.h"

using guest::r32;

// Create a render-target surface: r3 render context (not read), r4 width, r5
// height, r6 format word, r7 multisample type, r8 / r9 not read, r10 output
// word, ninth argument the surface parameter record {EDRAM base in tiles,
// hierarchical-depth base, colour exponent bias}. The output word receives
// the surface or 0; r3 = 0, or 0x8007000E when no surface was made.
PPC_FUNC_IMPL(__imp__sub_824DC2C8) {
  const uint32_t out = r32(ctx.r10);
  const uint32_t params = guest::stack_arg<uint32_t>(ctx, base, 8);
  ctx.r3 = ctx.r4;
  ctx.r4 = ctx.r5;
  ctx.r5 = ctx.r6;
  ctx.r6 = ctx.r7;
  ctx.r7 = params;
  sub_826F6CA0(ctx, base);
  const uint32_t surface = r32(ctx.r3);
  if (out != 0) guest::store_u32(base, out, surface);
  ctx.r3 = surface == 0 ? 0x8007000Eu : 0;
}
