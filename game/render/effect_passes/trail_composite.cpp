// The trail's composite pass: one blended full-target quad into the frame's
// current target that reads the two smeared trail images, the trail depth
// mask and the scene depth; the trail strength reaches the pixel shader as
// constant 30.
#include "render/effect_passes/trail.h"

using namespace velra::game::effect_passes;
using namespace velra::game::effect_passes::trail;

namespace {

// Scale of the trail strength in the pixel shader's constant (image float).
constexpr uint32_t kStrengthScale = 0x82200B94;

}  // namespace

// Composite of the trail (after the blur pass): shader pair, blending with
// source alpha, samplers 0 to 3 = trail A, trail B (linear), the trail depth
// and the scene depth (point-filtered for the draw, linear again afterwards).
// No render target is set and nothing is resolved. Without vertex space it
// returns before the draw, leaving samplers 2 and 3 point-filtered.
PPC_FUNC_IMPL(__imp__sub_82531798) {
  const uint32_t device = gpu_device(base);
  bind_shader_pair(ctx, base, guest::load_u32(base, kCompositeVertexShader),
                   guest::load_u32(base, kCompositePixelShader));
  set_render_states(
      ctx, base,
      {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}, {56, 0}});
  bind_filtered(ctx, base, device, 0, guest::load_u32(base, kTextureA), 1, 1);
  bind_filtered(ctx, base, device, 1, guest::load_u32(base, kTextureB), 1, 1);
  bind_filtered(ctx, base, device, 2, guest::load_u32(base, kDepthTexture), 0, 1);
  bind_filtered(ctx, base, device, 3, guest::load_u32(base, kSceneDepthTexture), 0, 1);
  d3d::write_vertex_declaration(base, device, 0);
  const float z = guest::load_f32(base, kK0);
  d3d::write_pixel_constant(
      base, device, 30, guest::load_f32(base, kStrength) * guest::load_f32(base, kStrengthScale), z,
      z, z);
  if (!draw_target_quad(ctx, base, device)) return;
  for (uint32_t sampler : {2u, 3u}) {
    render_helpers::set_sampler_filter(ctx, base, sampler, render_helpers::kSamplerMagFilter, 1);
    render_helpers::set_sampler_filter(ctx, base, sampler, render_helpers::kSamplerMinFilter, 1);
  }
}
