// The water's mask pass: the central grid and the outer rings are drawn with
// the mask shaders into the half-resolution colour surface, which is then
// resolved into the mesh record's mask texture for the location scenes to
// sample later in the frame. The finish binds the frame's targets again,
// clears them with the default clear record and puts the current frame
// texture back into the colour target, so the surface pass draws over the
// frame image. The grid and ring draws serve the stencil pass too.
#include "minigames/water_surface/water_render.h"
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::water_render;
namespace rh = velra::game::render_helpers;
namespace engine = velra::game::engine;
namespace water = velra::game::water;

namespace {

constexpr RenderStateValue kMaskStates[] = {{56, 6}, {96, 0}, {40, 0}, {48, 0}, {108, 0},
                                            {60, 0}, {80, 0}, {72, 6}, {76, 0}};
constexpr uint32_t kMaskClearFlags = 15;
constexpr uint32_t kMaskSampler = 4;

}  // namespace

// Mask pass set-up: shaders, render states, declaration, sampler 4, and the
// half-resolution target cleared to colour 0 over (display size >> 1).
PPC_FUNC_IMPL(__imp__sub_8265B1C0) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t rect = frame.local(0x60);
  publish_identity(ctx, base);
  bind_shaders(ctx, base, word(base, kMaskVertexShader), word(base, kMaskPixelShader));
  set_render_states(ctx, base, kMaskStates);
  set_water_declaration(base);
  set_texture(ctx, base, kMaskSampler, word(base, kSampler4Texture));
  set_tracked_address(base, kMaskSampler, rh::kSamplerAddressU, 1);
  set_tracked_address(base, kMaskSampler, rh::kSamplerAddressV, 1);
  set_tracked_filter(ctx, base, kMaskSampler, rh::kSamplerMagFilter, 1);
  set_tracked_filter(ctx, base, kMaskSampler, rh::kSamplerMinFilter, 1);
  set_render_target(ctx, base, word(base, kMaskSurface));
  set_depth_surface(ctx, base, 0);

  guest::store_u32(base, rect, 0);
  guest::store_u32(base, rect + 4, 0);
  guest::store_u32(base, rect + 8, word(base, kDisplayWidth) >> 1);
  guest::store_u32(base, rect + 12, word(base, kDisplayHeight) >> 1);
  auto& context = engine::render_context(base, engine::kRenderContext);
  context.clear_params[0] = 1;
  context.clear_params[1] = rect;
  context.clear_params[2] = kMaskClearFlags;
  context.clear_colour = 0;
  ctx.r3 = device(base);
  ctx.r4 = 1;
  ctx.r5 = rect;
  ctx.r6 = kMaskClearFlags;
  ctx.r7 = 0;
  ctx.f1 = context.clear_depth;
  ctx.r9 = context.clear_stencil;
  sub_826F8610(ctx, base);
}

// Central grid draw with the current state: r3 = GPU mesh record. The buffer
// in use g picks the vertex buffer and the offsets of its world.
PPC_FUNC_IMPL(__imp__sub_8265B560) {
  const uint32_t mesh = guest::r32(ctx.r3);
  publish_grid_world(ctx, base, mesh);
  draw_grid_strip(ctx, base, mesh);
}

// Ring draw with the current state: r3 = ring record, f1 = height offset
// added to the ring's height. A ring whose first word is -1 is not drawn.
PPC_FUNC_IMPL(__imp__sub_8265CC18) {
  const uint32_t ring = guest::r32(ctx.r3);
  const float offset = static_cast<float>(ctx.f1);
  const auto& r = guest::at<water::WaterRing>(base, ring);
  if (r.index.get() == -1) return;
  publish_world(ctx, base, r.offset_x, r.height + offset, r.offset_z, f32(base, water::kImageOne));
  draw_ring_strip(ctx, base, ring);
}

// Mask finish: resolve into the mask texture, restore the default clear
// record, bind and clear the frame's targets with it, and draw the current
// frame texture over the colour target.
PPC_FUNC_IMPL(__imp__sub_8265B6D0) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t resolve_colour = frame.local(0x70);
  const uint32_t clear_colour = frame.local(0x80);
  ctx.r3 = resolve_colour;
  ctx.r4 = kClearRecord;
  sub_8273BAC8(ctx, base);
  {
    auto& context = engine::render_context(base, engine::kRenderContext);
    velra::platform::d3d::resolve_render_target(
        ctx, base, frame.sp(), device(base), 0,
        guest::at<water::WaterMesh>(base, water::kWaterMesh).mask_texture, 0, resolve_colour,
        context.clear_depth, context.clear_stencil);
  }
  restore_default_clear(base);
  ctx.r3 = engine::kRenderContext;
  sub_8273C720(ctx, base);

  clear_colour_floats(base, clear_colour);
  auto clear = [&](uint32_t rect) {
    auto& context = engine::render_context(base, engine::kRenderContext);
    ctx.r3 = device(base);
    ctx.r4 = context.clear_params[2];
    ctx.r5 = rect;
    ctx.r6 = clear_colour;
    ctx.f1 = context.clear_depth;
    ctx.r8 = context.clear_stencil;
    sub_826F86D0(ctx, base);
  };
  const auto& context = engine::render_context(base, engine::kRenderContext);
  const uint32_t count = context.clear_params[0], rects = context.clear_params[1];
  if (rects == 0) {
    clear(0);
  } else {
    for (uint32_t i = 0; i < count; ++i) clear(rects + 16 * i);
  }
  ctx.r3 = current_frame_texture(base);
  sub_8254DA30(ctx, base);
}
