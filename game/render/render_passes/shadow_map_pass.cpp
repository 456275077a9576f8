// The characters' shadow map: the location scenes clear the 1024 x 1024
// shadow target 0x82E28200, draw their characters into it from the light
// (a stage of its own), end the caster drawing, then resolve colour and
// depth and filter them twice into the textures the scene's later draws
// sample. Also the material shader choice of the caster draws and the
// release of the target's resources.
#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"
#include "render/render_passes/offscreen_targets.h"

namespace {

namespace rp = velra::game::render_passes;
namespace engine = velra::game::engine;
namespace d3d = velra::platform::d3d;
using guest::r32;
using velra::game::render_helpers::gpu_device;
using velra::game::render_helpers::set_sampler_texture;

constexpr uint32_t kShadowFactor = 0x82E2DD80;  // X, of the timing block
constexpr uint32_t kShaderChoice = 0x83DC6760;  // set by the material choice
constexpr uint32_t kPairVertexEnable = 0x83DC67F4;
constexpr uint32_t kPairPixelEnable = 0x83DC67F8;
constexpr uint32_t kFilterParams = 0x82BDCC30;  // +0 mode, +4 float
constexpr uint32_t kFilterWidth = 0x823BD028;
constexpr uint32_t kFilterMode = 5;
constexpr uint32_t kRenderQueue = 0x83DC8780;

rp::ShadowMapTarget& shadow(uint8_t* base, uint32_t target) {
  return guest::at<rp::ShadowMapTarget>(base, target);
}

}  // namespace

// Begin of the shadow map: r3 = target. Clears it to opaque white, depth one
// and stencil 0, gives back the frame's targets and viewport, and sets the
// pixel constants c6 = (X, X, X, one) and c7 = (1 - X, 1 - X, 1 - X, one)
// of the shadow factor X straight into the device.
PPC_FUNC_IMPL(__imp__sub_8254F040) {
  const uint32_t target = r32(ctx.r3);
  rp::clear_target(ctx, base, rp::shadow_view(base, target), 0xFFFFFFFFu);
  const float x = guest::load_f32(base, kShadowFactor);
  const float one = guest::load_f32(base, engine::kImageOne);
  const float rest = one - x;
  const uint32_t device = gpu_device(base);
  d3d::write_pixel_constant(base, device, 6, x, x, x, one);
  d3d::write_pixel_constant(base, device, 7, rest, rest, rest, one);
}

// End of the caster drawing: r3 = target. Gives back the frame's targets
// and viewport, turns the shader-pair words on, republishes the scene
// camera, clamps the render queue's cursors, ends the scratch allocator's
// frame and clears the material shader choice.
PPC_FUNC_IMPL(__imp__sub_8254FBF0) {
  const uint32_t target = r32(ctx.r3);
  rp::end_target(ctx, base, rp::shadow_view(base, target));
  guest::store_u32(base, kPairVertexEnable, 1);
  guest::store_u32(base, kPairPixelEnable, 1);
  rp::publish_scene_camera(ctx, base);
  ctx.r3 = kRenderQueue;
  sub_827570C0(ctx, base);
  sub_8275AEA8(ctx, base);
  guest::store_u32(base, kShaderChoice, 0);
}

// Resolve and filter: r3 = target, r4 = three words that receive the
// colour texture and the outputs of the two filter passes. Resolves colour
// and depth with the context's clear values onto samplers 14 and 15, filters
// the colour horizontally and then vertically, leaves the second filter's
// output on sampler 14 and resets every render and sampler state.
PPC_FUNC_IMPL(__imp__sub_8254FD08) {
  const uint32_t target = r32(ctx.r3), out = r32(ctx.r4);
  const rp::TargetView view = rp::shadow_view(base, target);
  rp::begin_opaque_target(ctx, base, view);
  const uint32_t colour = shadow(base, target).colour_texture;
  const uint32_t depth = shadow(base, target).depth_texture;
  rp::resolve_with_context_clear(ctx, base, 0, colour);
  rp::resolve_with_context_clear(ctx, base, 4, depth);
  set_sampler_texture(ctx, base, gpu_device(base), 14, colour);
  set_sampler_texture(ctx, base, gpu_device(base), 15, depth);
  rp::end_target(ctx, base, view);

  guest::store_u32(base, kFilterParams, kFilterMode);
  guest::store_u32(base, kFilterParams + 4, guest::load_u32(base, kFilterWidth));
  const auto filter = [&](void (*pass)(PPCContext&, uint8_t*), uint32_t source,
                          uint32_t destination, uint32_t surface) {
    ctx.r3 = source;
    ctx.r4 = destination;
    ctx.r5 = surface;
    ctx.r6 = 0;
    ctx.r7 = 0;
    pass(ctx, base);
  };
  filter(sub_8253EFE8, colour, shadow(base, target).first_filtered,
         shadow(base, target).first_work);
  filter(sub_8253F238, shadow(base, target).first_filtered, shadow(base, target).second_filtered,
         shadow(base, target).second_work);
  const auto& t = shadow(base, target);
  set_sampler_texture(ctx, base, gpu_device(base), 14, t.second_filtered);
  guest::store_u32(base, out, t.colour_texture);
  guest::store_u32(base, out + 4, t.first_filtered);
  guest::store_u32(base, out + 8, t.second_filtered);
  ctx.r3 = engine::kRenderContext;
  sub_8273CA00(ctx, base);
  ctx.r3 = engine::kRenderContext;
  sub_8273CA68(ctx, base);
}

// Shader choice of a caster draw: r3 = shader set (vertex shaders +56, +60,
// +64, pixel shaders +88, +92, +96), r4 = material. A material with its word
// +52 set takes the second pair; otherwise a zero float +56 takes the first
// pair and raises the choice word, any other value the third and clears it.
// Pixel constant c31 = (one - material +256, zero, zero, zero).
PPC_FUNC_IMPL(__imp__sub_8254F298) {
  const uint32_t set = r32(ctx.r3), material = r32(ctx.r4);
  uint32_t pair = 1;
  if (guest::load_u32(base, material + 52) == 0) {
    const bool zero = guest::load_f32(base, material + 56) == guest::load_f32(base, engine::kK0);
    pair = zero ? 0 : 2;
    guest::store_u32(base, kShaderChoice, zero ? 1 : 0);
  }
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, set + 56 + 4 * pair);
  ctx.r5 = guest::load_u32(base, set + 88 + 4 * pair);
  sub_8273EE30(ctx, base);
  // Only x is the material's; the other lanes are zero.
  const float zero = guest::load_f32(base, engine::kK0);
  const float x = guest::load_f32(base, engine::kImageOne) - guest::load_f32(base, material + 256);
  d3d::write_pixel_constant(base, gpu_device(base), 31, x, zero, zero, zero);
}

// Release of the shadow target's resources: r3 = target. The declaration,
// the two resource arrays pair by pair, the textures and the surfaces; each
// non-zero word is released and cleared.
PPC_FUNC_IMPL(__imp__sub_8254EF40) {
  auto& t = shadow(base, r32(ctx.r3));
  rp::release_resource(ctx, base, t.declaration);
  for (uint32_t k = 0; k < 8; ++k) {
    rp::release_resource(ctx, base, t.resources_a[k]);
    rp::release_resource(ctx, base, t.resources_b[k]);
  }
  for (auto* word : {&t.depth_texture, &t.colour_texture, &t.first_filtered, &t.second_filtered,
                     &t.colour_surface, &t.texture, &t.depth_surface})
    rp::release_resource(ctx, base, *word);
}
