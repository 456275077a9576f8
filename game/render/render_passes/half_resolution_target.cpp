// The half-resolution target: a colour surface of half the display size in
// EDRAM right behind a display-sized target, the texture it is resolved
// into and the shader pair of the filter and blend pass. The clear step binds
// it before the scene stage draws into it.
#include "render/filter_passes/filter_passes.h"

namespace {

namespace fp = velra::game::filter_passes;
using velra::game::render_helpers::gpu_device;

constexpr uint32_t kSurface = 0x83984EB4;  // also the first-use test
constexpr uint32_t kTexture = 0x83984EB8;
constexpr uint32_t kVertexShader = 0x83984EBC;
constexpr uint32_t kPixelShader = 0x83984EC0;
constexpr uint32_t kClearValues = 0x82E28168;  // the context's clear words while the pass runs
constexpr uint32_t kClearFlags = 15;           // the four colour targets
constexpr uint32_t kClearColour = 0x00FFFFFF;  // white, alpha 0

// The rectangle of the white clear. The render context's clear record keeps
// pointing at it after the pass returns, while the scene stage draws and
// until the filter and blend pass puts the saved record back, so it is a
// guest heap block the pass takes once, not a local of its frame. The block's
// word +16 holds its own address: a block of an earlier guest image (its
// memory reset since) no longer carries it and is taken afresh.
uint32_t clear_rectangle(PPCContext& ctx, uint8_t* base) {
  static uint32_t block = 0;
  if (block == 0 || guest::load_u32(base, block + 16) != block) {
    ctx.r3 = 20;
    sub_829A5078(ctx, base);
    block = guest::r32(ctx.r3);
    guest::store_u32(base, block + 16, block);
  }
  return block;
}

}  // namespace

// Creates the half-resolution surface, its texture and the shader pair
// while the surface word is 0; a failed surface creation leaves it 0, so the
// next call tries all four again. The sizes are never revised.
PPC_FUNC_IMPL(__imp__sub_8254B7C0) {
  if (guest::load_u32(base, kSurface) != 0) return;
  const uint32_t width = fp::display_width(base), height = fp::display_height(base);
  {
    guest::Frame frame(ctx, base, fp::kPassLocals);
    fp::create_surface(ctx, base, frame, width / 2, height / 2, fp::kFormatColour32, kSurface,
                       fp::edram_tiles(width, height));
  }
  fp::create_texture(ctx, base, width / 2, height / 2, 1, fp::kFormatColour32, kTexture);
  fp::create_vertex_shader(ctx, base, 0x821EB290, kVertexShader);
  fp::create_pixel_shader(ctx, base, 0x821EB388, kPixelShader);
}

// Opens the half-resolution scene pass: binds the half-resolution surface as
// render target 0 without a depth surface, keeps the render context's six
// clear words at 0x82E28168 (the filter and blend pass gives them back),
// points the clear record at the whole surface {0, 0, width / 2, height / 2}
// with flags 15 and white of alpha 0, and clears the surface so, with the
// context's depth and stencil. No arguments, no result.
PPC_FUNC_IMPL(__imp__sub_8254B8D8) {
  sub_8254B7C0(ctx, base);
  fp::set_render_target(ctx, base, 0, guest::load_u32(base, kSurface));
  fp::set_depth_surface(ctx, base, 0);
  guest::copy_guest(base, kClearValues, fp::kClearRecord, 24);
  const uint32_t rectangle = clear_rectangle(ctx, base);
  fp::aim_clear_record(base, rectangle, fp::display_width(base) >> 1,
                       fp::display_height(base) >> 1);
  auto& context = velra::game::engine::render_context(base, velra::game::engine::kRenderContext);
  context.clear_colour = kClearColour;
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t colour = frame.local(0x60);
  velra::game::engine::packed_colour_to_floats(base, kClearColour, colour,
                                               velra::game::engine::UnpackVectors::kFlushed);
  ctx.r3 = gpu_device(base);
  ctx.r4 = kClearFlags;
  ctx.r5 = rectangle;
  ctx.r6 = colour;
  ctx.f1 = float{context.clear_depth};
  ctx.r8 = context.clear_stencil;
  sub_826F86D0(ctx, base);
}
