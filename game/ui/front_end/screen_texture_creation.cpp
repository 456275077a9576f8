// Texture creation for the screens and the render helpers: always one level
// in pool 0, whatever level count and pool the caller names.
#include "velra_pch.h"

using guest::r32;

// ---- Create a texture: r3 unused (callers pass the RenderContext), r4 =
// width, r5 = height, r6 = levels (not used), r7 = usage, r8 = format, r9 =
// pool (not used), r10 = the word that receives the texture (0 on failure).
// r3 = 0, or 0x8007000E when no texture was made.
PPC_FUNC_IMPL(__imp__sub_824B5A90) {
  const uint32_t out = r32(ctx.r10);
  ctx.r3 = ctx.r4;
  ctx.r4 = ctx.r5;
  ctx.r5 = 1;
  ctx.r6 = 1;
  ctx.r9 = 0;
  ctx.r10 = 3;
  sub_826F6B80(ctx, base);
  const uint32_t texture = r32(ctx.r3);
  guest::store_u32(base, out, texture);
  ctx.r3 = texture == 0 ? 0x8007000Eu : 0;
}
