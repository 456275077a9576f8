// Placement of a render texture in the render-texture pool.
#include "render/filter_passes/texture_pool.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

using namespace velra::game::filter_passes;

// r3 = RenderTextureDesc, r4 = the 52-byte texture object to set up, r5 =
// usage switch (non-zero: usage 4). Sets up a one-level texture header of
// the description's size and format and, when the pool still holds its size,
// gives it the pool's next address (also recorded as the last placed one)
// and, unless the description keeps the pool where it is, advances the pool
// by the size. r3 = 1 when placed, 0 when the pool had no room or has no
// block (the header then has no memory and the pool is unchanged).
PPC_FUNC_IMPL(__imp__sub_8253D470) {
  const uint32_t desc_address = guest::r32(ctx.r3);
  const uint32_t texture = guest::r32(ctx.r4);
  const bool usage = guest::r32(ctx.r5) != 0;
  guest::Frame frame(ctx, base, 128);
  const RenderTextureDesc desc = guest::at<RenderTextureDesc>(base, desc_address);
  velra::game::render_helpers::describe_texture(ctx, base, frame.sp(), desc.width, desc.height,
                                                usage ? 4 : 0, desc.format, texture);
  const uint32_t size = guest::r32(ctx.r3);
  auto& pool = guest::at<RenderTexturePool>(base, kTexturePool);
  // Counted in 64 bits: a size near 4 GiB must not wrap past the capacity.
  // A pool without a block (its address word still 0) places nothing.
  if (guest::load_u32(base, kTexturePoolBlock) == 0 ||
      uint64_t{pool.used} + size > kTexturePoolCapacity) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t next = pool.next;
  pool.last = next;
  ctx.r3 = texture;
  ctx.r4 = next;
  sub_8286EE80(ctx, base);
  if (desc.keep == 0) {
    pool.used = pool.used + size;
    pool.next = next + size;
  }
  ctx.r3 = 1;
}
