// The screen-particle distortion pass: the visible screen particles of the
// last pool update drawn over the frame, one screen-aligned quad each, textured
// with their group's texture and the frame texture and carrying a direction
// derived from the camera's field of view.
#include <cmath>

#include "core/engine/shader_state.h"
#include "render/effect_passes/particle_passes.h"
#include "render/effect_passes/screen_particles.h"

using namespace velra::game::effect_passes;
namespace rh = velra::game::render_helpers;

namespace {

constexpr uint32_t kDistortionB = 0x82BDCEC8;  // effect parameters of the scene
constexpr uint32_t kDistortionF = 0x82BDCED0;
constexpr uint32_t kKE = 0x821CD814;
constexpr uint32_t kKK = 0x823EBE58;
constexpr uint32_t kVertexSize = 40;

// The unit direction of v by a reciprocal square root refined once; zero for
// a zero vector.
void direction(float x, float y, float z, float out[3]) {
  const float d = x * x + y * y + z * z;
  if (d == 0.0f) {
    out[0] = out[1] = out[2] = 0.0f;
    return;
  }
  float r = 1.0f / std::sqrt(d);
  r = r - r * (r * r * d * 0.5f - 0.5f);
  out[0] = x * r;
  out[1] = y * r;
  out[2] = z * r;
}

void store_floats(uint8_t* base, uint32_t at, std::initializer_list<float> values) {
  for (const float v : values) {
    guest::store_f32(base, at, v);
    at += 4;
  }
}

}  // namespace

// Draws the distortion quads of the texture groups below the group count
// into the bound target. The per-group block is sized from the group's count
// of the last update and never receives more quads than that. Without vertex
// space the pass stops there, its final filter settings not made.
PPC_FUNC_IMPL(__imp__sub_82539B18) {
  sub_82539668(ctx, base);
  bind_shaders(ctx, base, guest::load_u32(base, kScreenParticleVS1),
               guest::load_u32(base, kScreenParticlePS1));
  set_render_states(
      ctx, base,
      {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}, {56, 0}});
  const uint32_t device = rh::gpu_device(base);
  const uint32_t textures[2] = {frame_texture(base), guest::load_u32(base, kAccumulationTexture)};
  for (uint32_t s = 0; s < 2; ++s) {
    rh::set_sampler_texture(ctx, base, device, s, textures[s]);
    set_sampler_address(base, device, s, 2, 2);
    set_sampler_filters(ctx, base, s, 1, 1);
  }
  rh::write_vertex_declaration(base, device, guest::load_u32(base, kScreenParticleDeclStart));

  if (guest::load_u32(base, kScreenParticleVisible) != 0) {
    ctx.f1 = guest::load_f32(base, kCameraFieldOfView);
    sub_829ECFF8(ctx, base);
    const float sx = static_cast<float>(ctx.f1 * double{guest::load_f32(base, kCameraNear)});
    const float sy = sx * image_f32(base, kKK);
    rh::write_vertex_declaration(base, device,
                                 guest::load_u32(base, kScreenParticleDeclDistortion));
    bind_shaders(ctx, base, guest::load_u32(base, kScreenParticleVS3),
                 guest::load_u32(base, kScreenParticlePS2));
    const float a = image_f32(base, kK1), c = image_f32(base, kK0), e = image_f32(base, kKE);
    const float b = image_f32(base, kDistortionB);
    using velra::game::engine::write_pixel_constant;
    write_pixel_constant(base, 26, {image_f32(base, kDistortionF), c, c, c});
    write_pixel_constant(base, 27, {e, e, a, a});
    write_pixel_constant(base, 28, {e, e, a, a});
    write_pixel_constant(base, 30, {b, b, a, a});

    const float s = image_f32(base, kScreenUnitScale);
    const uint32_t groups = guest::load_u32(base, kScreenParticleGroupCount);
    for (uint32_t g = 0; g < groups; ++g) {
      const uint32_t n = guest::load_u32(base, kScreenParticleGroupCounts + 4 * g);
      if (n == 0) continue;
      const uint32_t list = guest::load_u32(base, kScreenParticleTextureList);
      rh::set_sampler_texture(ctx, base, device, 1, guest::load_u32(base, list + 4 * g));
      uint32_t out =
          rh::begin_inline_vertices(ctx, base, device, rh::kPrimitiveQuadList, 4 * n, kVertexSize);
      if (out == 0) return;
      uint32_t written = 0;
      for (uint32_t i = 0; i < kScreenParticleCount && written < n; ++i) {
        const auto& p = guest::at<ScreenParticle>(base, screen_particle(i));
        if (p.group != g || p.live == 0 || p.off_screen != 0) continue;
        const float x = p.position[0], y = p.position[1];
        const float hw = p.half_width, hh = p.half_height;
        const float cx = clip_x(x, s, a), cy = clip_y(y, s, a);
        const float w = hw * s, h = hh * s;
        float dir[3];
        direction(cx * sx, cy * sy, c, dir);
        const float corners[4][6] = {
            {cx - w, cy + h, x - hw, y - hh, c, c},
            {cx - w, cy - h, x - hw, y + hh, c, a},
            {cx + w, cy - h, x + hw, y + hh, a, a},
            {cx + w, cy + h, x + hw, y - hh, a, c},
        };
        for (const auto& v : corners) {
          store_floats(base, out, {v[0], v[1], c, v[2], v[3], v[4], v[5], dir[0], dir[1], dir[2]});
          out += kVertexSize;
        }
        ++written;
      }
      rh::end_inline_vertices(base, device);
    }
  }
  set_sampler_filters(ctx, base, 0, 1, 1);
  set_sampler_filters(ctx, base, 1, 1, 1);
}
