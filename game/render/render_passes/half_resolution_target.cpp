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
constexpr uint32_t kClearValues = 0x82E28168;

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

// Binds the half-resolution surface as render target 0 without a depth
// surface, loads the clear values of 0x82E28168 into the render context and
// clears the target as they ask (each rectangle of the list, or the whole
// target when the list is empty).
PPC_FUNC_IMPL(__imp__sub_8254B8D8) {
  sub_8254B7C0(ctx, base);
  fp::set_render_target(ctx, base, 0, guest::load_u32(base, kSurface));
  fp::set_depth_surface(ctx, base, 0);
  for (uint32_t i = 0; i < 6; ++i) {
    guest::store_u32(base, fp::kClearRecord + 4 * i, guest::load_u32(base, kClearValues + 4 * i));
  }
  const auto& context =
      velra::game::engine::render_context(base, velra::game::engine::kRenderContext);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t colour = frame.local(0x60);
  velra::game::effect_passes::clear_colour_floats(ctx, base, colour);
  const uint32_t rects = context.clear_params[1];
  const uint32_t count = rects == 0 ? 1 : uint32_t{context.clear_params[0]};
  for (uint32_t i = 0; i < count; ++i) {
    ctx.r3 = gpu_device(base);
    ctx.r4 = context.clear_params[2];
    ctx.r5 = rects == 0 ? 0 : rects + 16 * i;
    ctx.r6 = colour;
    ctx.f1 = float{context.clear_depth};
    ctx.r8 = context.clear_stencil;
    sub_826F86D0(ctx, base);
  }
}
