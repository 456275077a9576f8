// Camera slots 0x83DC7260: six 64-byte matrices (0 view, 1 projection, the
// others further transforms) that the shaders read.
#include "core/main_loop/main_loop.h"
#include "core/render_root/render_root.h"

using namespace velra::game;

// Publish: r3 = slot array, r4 = slot 0..5, the matrix by value (r5..r10 and
// the caller's r1 + 80). A slot of 6 or more is a fatal trap and nothing is
// written. The derived shader constants of the slot are not kept yet.
PPC_FUNC_IMPL(__imp__sub_82740E08) {
  const uint32_t slots = r32(ctx.r3);
  const uint32_t slot = r32(ctx.r4);
  if (slot >= 6) {
    guest::trap(ctx, 0x1F);
    return;
  }
  const uint32_t target = slots + 64 * slot;
  const uint64_t head[6] = {ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
  for (uint32_t i = 0; i < 6; ++i) guest::store_u64(base, target + 8 * i, head[i]);
  const uint32_t tail = r32(ctx.r1) + 80;
  guest::store_u64(base, target + 48, guest::load_u64(base, tail));
  guest::store_u64(base, target + 56, guest::load_u64(base, tail + 8));
}

// Packed colour to four floats: r3 = output vector, r4 = record whose word +12
// is the packed A R G B colour.
PPC_FUNC_IMPL(__imp__sub_8273BAC8) {
  packed_colour_to_floats(base, load_word(base, r32(ctx.r4) + 12), r32(ctx.r3));
}
