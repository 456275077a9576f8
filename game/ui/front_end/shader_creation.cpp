// Shader creation for the screens and the render passes: a shader object made
// from a microcode blob of the game image into an output word.
#include "velra_pch.h"

namespace {

using guest::r32;

// r4 = microcode, r5 = output word (the shader or 0); r3 = 0, or 0x8007000E
// when the platform made none.
void create_into(PPCContext& ctx, uint8_t* base, PPCFunc* create) {
  const uint32_t out = r32(ctx.r5);
  ctx.r3 = ctx.r4;
  create(ctx, base);
  const uint32_t shader = r32(ctx.r3);
  if (out != 0) guest::store_u32(base, out, shader);
  ctx.r3 = shader == 0 ? 0x8007000Eu : 0;
}

}  // namespace

// Create a vertex shader: r3 not read (callers pass the RenderContext), r4 =
// microcode, r5 = output word.
PPC_FUNC_IMPL(__imp__sub_824B5B00) { create_into(ctx, base, sub_826FAF48); }

// Create a pixel shader: the same arguments.
PPC_FUNC_IMPL(__imp__sub_824B5B60) { create_into(ctx, base, sub_826FAB90); }
