// The trail effect's position history and its one-time resources: the object
// draw routines push one position per frame into a five-slot history that
// counts at most four pushes; the pass dispatcher makes the trail's surfaces
// and textures the first time a trail is asked for.
#include "render/filter_passes/texture_pool.h"
#include "render/effect_passes/trail.h"

using namespace velra::game::effect_passes;
using namespace velra::game::effect_passes::trail;

namespace {

// One render-target surface through the 2D layer's creation wrapper, with the
// surface parameter block at `params` (EDRAM base, hierarchical-depth base,
// colour exponent bias).
void create_surface(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t params, uint32_t width,
                    uint32_t height, uint32_t format, uint32_t output) {
  guest::set_stack_arg(base, sp, 8, params);
  ctx.r3 = 0;
  ctx.r4 = width;
  ctx.r5 = height;
  ctx.r6 = format;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = output;
  sub_824DC2C8(ctx, base);
}

// One texture placed in the render-texture pool (usage 0, the pool advances).
void place_texture(PPCContext& ctx, uint8_t* base, uint32_t desc, uint32_t header, uint32_t width,
                   uint32_t height, uint32_t format) {
  auto& d = guest::at<velra::game::filter_passes::RenderTextureDesc>(base, desc);
  d.width = width;
  d.height = height;
  d.format = format;
  d.keep = 0;
  ctx.r3 = desc;
  ctx.r4 = header;
  ctx.r5 = 0;
  sub_8253D470(ctx, base);
}

}  // namespace

// Push of the trail history: v1 = the new position (four floats). Slots 0 ..
// n-1 move one place up (so at n = 4 the old P3 lands in P4), the position
// goes into P0 and the count rises to at most 4. Dropped while the byte
// 0x833B74B1 is set.
PPC_FUNC_IMPL(__imp__sub_82530630) {
  if (guest::load_u8(base, kPushLock) != 0) return;
  const uint32_t n = guest::load_u32(base, kPositionCount);
  // The count is 0 to 4: only this routine raises it, the pushers store 0.
  guest::copy_guest(base, kHistory + 16, kHistory, 16 * n);
  guest::store_v128(base, kHistory, ctx.v[1]);
  if (n < kMaxPositions) guest::store_u32(base, kPositionCount, n + 1);
}

// One-time set-up of the trail resources: the W x H depth-stencil surface and
// the 320 x 180 colour surface (both placed behind the first T EDRAM tiles,
// T = the tiles of a W x H 32-bit surface), the three texture words, and
// trail textures A and B (320 x 180 colour) and the trail depth texture
// (W x H) placed in the rewound render-texture pool. Nothing is checked:
// a surface the platform cannot make leaves 0, a texture that does not fit
// keeps its header without memory.
PPC_FUNC_IMPL(__imp__sub_82530698) {
  if (guest::load_u32(base, kTextureA) != 0) return;
  guest::Frame frame(ctx, base, 0x90);
  const uint32_t width = guest::load_u32(base, kDisplayWidth);
  const uint32_t height = guest::load_u32(base, kDisplayHeight);
  const uint32_t tiles = ((width + 79) / 80) * ((height + 15) / 16);
  const uint32_t params = frame.local(0x60), desc = frame.local(0x70);
  guest::store_u32(base, params, tiles);
  guest::store_u32(base, params + 4, 0);  // no hierarchical depth
  guest::store_u32(base, params + 8, 0);  // colour exponent bias
  create_surface(ctx, base, frame.sp(), params, width, height, kDepthFormat, kDepthSurface);
  create_surface(ctx, base, frame.sp(), params, kSmallWidth, kSmallHeight, kColourFormat,
                 kColourSurface);
  guest::store_u32(base, kTextureA, kHeaderA);
  guest::store_u32(base, kTextureB, kHeaderB);
  guest::store_u32(base, kDepthTexture, kDepthHeader);
  velra::game::filter_passes::rewind_texture_pool(base);
  place_texture(ctx, base, desc, guest::load_u32(base, kTextureA), kSmallWidth, kSmallHeight,
                kColourFormat);
  place_texture(ctx, base, desc, guest::load_u32(base, kTextureB), kSmallWidth, kSmallHeight,
                kColourFormat);
  place_texture(ctx, base, desc, guest::load_u32(base, kDepthTexture), width, height, kDepthFormat);
}
