// The water's surface pass: with the scene camera applied, the central grid
// and the outer rings are drawn into the frame's colour target with the
// surface shaders, six textures and the water's constants, against a
// display-sized depth buffer of their own in the GPU's embedded frame memory.
// The buffer is made on the first frame that draws and kept; each frame
// clears it. Every routine tests the surface gate (pass-flag bit value 4 and
// the three surface textures) itself.
#include "core/engine/shader_state.h"
#include "minigames/water_surface/water_render.h"
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::water_render;
namespace rh = velra::game::render_helpers;
namespace engine = velra::game::engine;
namespace water = velra::game::water;

namespace {

constexpr RenderStateValue kSurfaceStates[] = {{56, 6}, {96, 0}, {40, 1}, {48, 1}, {108, 0},
                                               {60, 1}, {80, 0}, {72, 6}, {76, 7}};
constexpr uint32_t kSceneView = 0x83C21AF0;
constexpr uint32_t kShadingScalar = 0x823E9438;
constexpr uint32_t kDepthClearFlags = 48;
constexpr uint32_t kAnimatedSampler = 5;

// Tiles of 80 x 16 pixels that a width x height surface of 32-bit pixels
// takes in the embedded frame memory.
uint32_t display_tiles(uint32_t width, uint32_t height) {
  return ((height + 15) / 16) * ((width + 79) / 80);
}

// Sampler 5's addressing back to 0 after a surface draw.
void reset_animated_addressing(uint8_t* base) {
  set_tracked_address(base, kAnimatedSampler, rh::kSamplerAddressU, 0);
  set_tracked_address(base, kAnimatedSampler, rh::kSamplerAddressV, 0);
}

void set_vector(PPCContext& ctx, float a, float b) {
  for (int lane = 0; lane < 3; ++lane) guest::v128_set_element(ctx.v[1], lane, a);
  guest::v128_set_element(ctx.v[1], 3, b);
}

}  // namespace

// Surface pass set-up: r5 = pass-flag word.
PPC_FUNC_IMPL(__imp__sub_8265AE60) {
  const uint32_t flags = guest::r32(ctx.r5);
  publish_identity(ctx, base);
  if (!surface_gate_open(base, flags)) return;
  ctx.r3 = kSceneView;
  sub_825463F0(ctx, base);
  publish_identity(ctx, base);

  // The three shading vectors, each (a, a, a, b).
  const float a = f32(base, water::kImageOne), b = f32(base, water::kImageZero);
  set_vector(ctx, a, b);
  ctx.r3 = engine::kLightSet;
  ctx.f1 = b;
  sub_827457E0(ctx, base);
  set_vector(ctx, a, b);
  ctx.r3 = engine::kLightSet;
  sub_827458E0(ctx, base);
  set_vector(ctx, a, b);
  ctx.r3 = engine::kLightSet;
  ctx.f1 = f32(base, kShadingScalar);
  sub_82745A38(ctx, base);

  sub_8265DB38(ctx, base);
  bind_shaders(ctx, base, word(base, kSurfaceVertexShader), word(base, kSurfacePixelShader));
  set_render_states(ctx, base, kSurfaceStates);
  set_water_declaration(base);
}

// The surface depth buffer: made when its word is 0 (a failed creation
// leaves it 0 and the next frame tries again), bound, and cleared over the
// display.
PPC_FUNC_IMPL(__imp__sub_8265DB38) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t params = frame.local(0x60);
  const uint32_t rect = frame.local(0x70);
  const uint32_t colour = frame.local(0x80);
  const uint32_t width = word(base, kDisplayWidth), height = word(base, kDisplayHeight);
  if (word(base, kSurfaceDepth) == 0) {
    const uint32_t tiles = display_tiles(width, height);
    guest::store_u32(base, params, tiles);
    guest::store_u32(base, params + 4, tiles);
    guest::store_u32(base, params + 8, 0);
    guest::set_stack_arg<uint32_t>(base, frame.sp(), 8, params);
    ctx.r3 = engine::kRenderContext;
    ctx.r4 = width;
    ctx.r5 = height;
    ctx.r6 = kDepthFormat;
    ctx.r7 = 0;
    ctx.r10 = kSurfaceDepth;
    sub_824DC2C8(ctx, base);
  }
  set_depth_surface(ctx, base, word(base, kSurfaceDepth));
  clear_display_rect(ctx, base, rect, colour, kDepthClearFlags, std::nullopt);
}

// Surface draw of the central grid: r3 = GPU mesh record, r4 = pass-flag word.
PPC_FUNC_IMPL(__imp__sub_8265C090) {
  const uint32_t mesh = guest::r32(ctx.r3), flags = guest::r32(ctx.r4);
  publish_grid_world(ctx, base, mesh);
  if (!surface_gate_open(base, flags)) return;
  ctx.r3 = 0;
  sub_8265CEC0(ctx, base);
  draw_grid_strip(ctx, base, mesh);
  reset_animated_addressing(base);
}

// Surface draw of one ring: r3 = ring record, r4 = pass-flag word. The ring
// is drawn at its own height (no offset); a first word of -1 skips it.
PPC_FUNC_IMPL(__imp__sub_8265C9B0) {
  const uint32_t ring = guest::r32(ctx.r3), flags = guest::r32(ctx.r4);
  const auto& r = guest::at<water::WaterRing>(base, ring);
  if (r.index.get() == -1) return;
  publish_world(ctx, base, r.offset_x, r.height, r.offset_z, f32(base, water::kImageOne));
  if (!surface_gate_open(base, flags)) return;
  ctx.r3 = 1;
  sub_8265CEC0(ctx, base);
  draw_ring_strip(ctx, base, ring);
  reset_animated_addressing(base);
}
