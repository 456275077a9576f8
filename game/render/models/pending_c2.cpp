// Chain helpers of the model layer that are still being written elsewhere:
// the direction entry lookup, the planar limit of a chain point and the
// collider pass of a chain.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = character index, r4 = selector (low bytes): the 16-byte direction
// entry of the character.
PPC_FUNC_IMPL(__imp__sub_82483D28) {
  const uint32_t index = ctx.r3 & 0xFF, selector = ctx.r4 & 0xFF;
  if (selector == 255) {
    ctx.r3 = 0x83984030;
  } else if (selector < 32) {
    ctx.r3 = 0x833B5340 + 64 * (32 * index + selector);
  } else {
    ctx.r3 = 0x833A0CF0 + 16 * (4 * index + selector - 32);
  }
}
PPC_FUNC_IMPL(__imp__sub_82482528) { unbuilt_routine(ctx, base, 0x82482528); }
PPC_FUNC_IMPL(__imp__sub_8247F4B0) { unbuilt_routine(ctx, base, 0x8247F4B0); }
