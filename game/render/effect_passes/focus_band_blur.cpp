// The focus-band mode of the depth of field: the frame is blended with a
// blurred quarter-size copy outside a focus band that the current parameter
// block gives, and the result is resolved back into the frame texture.
#include "render/effect_passes/depth_of_field.h"

namespace {

using namespace velra::game::effect_passes;

constexpr uint32_t kTexelWidthFactor = 0x821CB16C;
constexpr uint32_t kBandDeviation = 0x8228BD50;
constexpr uint32_t kTexelVector = 0x83DC9D10;  // x rewritten per call; y, z, w as they are

// K1 / divisor, or K1 when the divisor is K0.
float reciprocal_or_one(float divisor, float zero, float one) {
  return divisor == zero ? one : one / divisor;
}

}  // namespace

// Focus-band depth of field: blurs the frame to quarter size (six taps), then
// draws one screen rectangle with the scene depth (sampler 0), the blurred
// copy (1) and the sharp frame (2) and the band's constants: c30 the near
// limit, near focus, far focus and far limit, c29 two passed-on values and
// the camera's near and far distances, c28.x a texel-width factor, c27 the
// near-far product and difference and the reciprocal transition lengths.
PPC_FUNC_IMPL(__imp__sub_825361D0) {
  const float zero = image_float(base, kK0), one = image_float(base, kK1);
  const float width = static_cast<float>(guest::load_u32(base, kDisplayWidth));
  guest::store_f32(base, kTexelVector, image_float(base, kTexelWidthFactor) / width);
  sub_82536010(ctx, base);

  guest::store_u32(base, kBlurDeviation, guest::load_u32(base, kBandDeviation));
  guest::store_u32(base, kBlurMode, 1);
  const uint32_t frame_tex = frame_texture(base);
  {
    const auto& r = dof_resources(base);
    const uint32_t quarter_width = r.quarter_width_colour, quarter = r.quarter_colour_a;
    blur_pair(ctx, base, frame_tex, quarter_width, guest::load_u32(base, kQuarterWidthColourTarget),
              quarter, guest::load_u32(base, kQuarterColourTarget), 0);
  }
  const auto& resources = dof_resources(base);
  clamped_linear_sampler(ctx, base, 0, resources.scene_depth);
  clamped_linear_sampler(ctx, base, 1, resources.quarter_colour_a);
  clamped_linear_sampler(ctx, base, 2, frame_tex);
  set_states(ctx, base, {40, 48, 60, 96}, 0);
  bind_dof_shaders(ctx, base, kBandCompositeShader);

  const auto& params = current_params(base);
  const float a = params.focus_depth, b = params.values[0], c = params.values[1];
  const float d = params.values[2], e = params.values[3];
  float near_limit = (a - b) - d;
  if (near_limit < zero) near_limit = zero;
  float near_focus = a - b;
  if (near_focus < zero) near_focus = zero;
  const float far_focus = c + a;
  const float far_limit = (e + c) + a;
  pixel_constant(base, 30, near_limit, near_focus, far_focus, far_limit);
  const float n = guest::load_f32(base, kCameraNear), f = guest::load_f32(base, kCameraFar);
  pixel_constant(base, 29, params.values[4], params.values[5], n, f);
  pixel_constant(base, 28, guest::load_f32(base, kTexelVector),
                 guest::load_f32(base, kTexelVector + 4), guest::load_f32(base, kTexelVector + 8),
                 guest::load_f32(base, kTexelVector + 12));
  pixel_constant(base, 27, n * f, f - n, reciprocal_or_one(near_focus - near_limit, zero, one),
                 reciprocal_or_one(far_limit - far_focus, zero, one));
  select_shader_mode_0(ctx, base);
  draw_screen_rectangle(ctx, base);
  for (uint32_t sampler = 0; sampler < 3; ++sampler) wrap_sampler_tracked(ctx, base, sampler);
  set_states(ctx, base, {40, 48}, 1);
  resolve_to_texture(ctx, base, frame_tex);
}
