// The spiral particle draw passes: each visible particle of a pool becomes a
// camera-facing textured quad of four 24-byte inline vertices. Pool B is drawn
// into the 320 x 180 effect surface over its cleared rectangle and blended
// with the previous pool texture, which then receives the result, so the
// particles of successive frames accumulate; pool A is drawn into the bound
// target.
#include <bit>

#include "core/engine/shader_state.h"
#include "render/effect_passes/particle_passes.h"
#include "render/effect_passes/spiral_particles.h"

using namespace velra::game::effect_passes;
using velra::game::engine::Mat4;
using velra::game::engine::Vec4;

namespace {

constexpr uint32_t kEffectResource = 0x839850C4;
constexpr uint32_t kVertexShaderA = 0x8398498C;
constexpr uint32_t kPixelShaderA = 0x83984994;
constexpr uint32_t kCompositePreset = 0x82E71C20;
constexpr uint32_t kScreenCompositeParams = 0x83984A60;
constexpr uint32_t kClearScale = 0x823E7CE0;
constexpr uint32_t kClearBias = 0x823E7CD0;
// Image constants of the quads.
constexpr uint32_t kK255 = 0x82289470;
constexpr uint32_t kKN = 0x823EBF70;
constexpr uint32_t kKP = 0x821CB0C0;

constexpr uint32_t kVertexSize = 24;

// The particle texture n of the loaded effect resource: B = the resource's
// base, i = its directory's first element; entry i + n at B + 660 + 16 x
// (i + n) holds the texture's offset from B + 12. 0 without a resource.
uint32_t particle_texture(const uint8_t* base, uint32_t n) {
  const uint32_t handle = guest::load_u32(base, kEffectResource);
  if (handle == 0) return 0;
  const uint32_t b = guest::load_u32(base, guest::load_u32(base, handle));
  const uint32_t directory = b + guest::load_u32(base, b + 20);
  const uint32_t entry = guest::load_u32(base, directory + 24) + n;
  return b + 12 + guest::load_u32(base, b + 660 + 16 * entry);
}

// A rotation of the scene timeline's matrix routines (about Y or X).
Mat4 rotation(PPCContext& ctx, uint8_t* base, uint32_t out, float angle, bool about_y) {
  ctx.f1 = angle;
  ctx.r3 = out;
  if (about_y) {
    sub_82417A58(ctx, base);
  } else {
    sub_82417988(ctx, base);
  }
  return velra::game::engine::load_mat4(base, out);
}

// The vertex colour: the packed colour with its top byte replaced by the low
// byte of alpha x K255, truncated toward zero.
uint32_t vertex_colour(const uint8_t* base, const SpiralParticle& p) {
  const float a = p.alpha * guest::load_f32(base, kK255);
  const uint32_t low = static_cast<uint32_t>(guest::to_s64(a)) & 0xFF;
  return (p.colour & 0x00FFFFFFu) | (low << 24);
}

// The draw common to both pools. False when no vertex block was given, in
// which case nothing was drawn and sampler 1 keeps its point filters.
bool draw_pool(PPCContext& ctx, uint8_t* base, const SpiralPool& pool, bool pool_a) {
  const uint32_t device = velra::game::render_helpers::gpu_device(base);
  set_render_states(ctx, base,
                    {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 1}});
  const struct {
    uint32_t texture, filter;
  } samplers[2] = {{particle_texture(base, pool_a ? 1 : 0), 1},
                   {guest::load_u32(base, kSceneDepthTexture), 0}};
  for (uint32_t s = 0; s < 2; ++s) {
    velra::game::render_helpers::set_sampler_texture(ctx, base, device, s, samplers[s].texture);
    set_sampler_filters(ctx, base, s, samplers[s].filter, samplers[s].filter);
    set_sampler_mip_filter(base, device, s, 1);
    set_sampler_address(base, device, s, 1, 1);
  }
  publish_identity_object(ctx, base);
  bind_shaders(ctx, base, guest::load_u32(base, kVertexShaderA),
               guest::load_u32(base, kPixelShaderA));

  const uint32_t visible = guest::load_u32(base, pool.visible_count);
  uint32_t out = velra::game::render_helpers::begin_inline_vertices(
      ctx, base, device, velra::game::render_helpers::kPrimitiveQuadList, 4 * visible, kVertexSize);
  if (out == 0) return false;

  guest::Frame frame(ctx, base, 0xF0);
  const uint32_t ry_out = frame.local(0x70), rx_out = frame.local(0xB0);
  const float k0 = guest::load_f32(base, kK0), k1 = guest::load_f32(base, kK1);
  const float kn = guest::load_f32(base, kKN), kp = guest::load_f32(base, kKP);
  // Only as many quads as the block holds: the count and the flags come from
  // the same update, but a record flagged since must not write past it.
  uint32_t written = 0;
  for (uint32_t i = 0; i < pool.count && written < visible; ++i) {
    const auto& p = guest::at<SpiralParticle>(base, spiral_record(pool, i));
    if (p.visible == 0) continue;
    const Mat4 ry = rotation(ctx, base, ry_out, guest::load_f32(base, kCameraAngles + 4), true);
    const Mat4 rx = rotation(ctx, base, rx_out, -guest::load_f32(base, kCameraAngles), false);
    Mat4 translation{};
    for (int r = 0; r < 3; ++r) translation.m[r][r] = 1.0f;
    translation.m[3][0] = p.position[0];
    translation.m[3][1] = p.position[1];
    translation.m[3][2] = p.position[2];
    translation.m[3][3] = 1.0f;
    using velra::game::engine::multiply;
    using velra::game::engine::row;
    const Mat4 m = multiply(multiply(rx, ry), translation);
    const uint32_t colour = vertex_colour(base, p);
    const float s = pool_a ? p.half_size.get() : 0.0f;
    const float corners[4][2] = {
        {pool_a ? -s : kn, pool_a ? s : kp},
        {pool_a ? s : kp, pool_a ? s : kp},
        {pool_a ? s : kp, pool_a ? -s : kn},
        {pool_a ? -s : kn, pool_a ? -s : kn},
    };
    const float uv[4][2] = {{k0, k0}, {k1, k0}, {k1, k1}, {k0, k1}};
    for (int v = 0; v < 4; ++v) {
      const Vec4 at = velra::game::engine::transform_point(
          row(m, 0), row(m, 1), row(m, 2), row(m, 3), corners[v][0], corners[v][1], k0);
      guest::store_f32(base, out + 0, at[0]);
      guest::store_f32(base, out + 4, at[1]);
      guest::store_f32(base, out + 8, at[2]);
      guest::store_u32(base, out + 12, colour);
      guest::store_f32(base, out + 16, uv[v][0]);
      guest::store_f32(base, out + 20, uv[v][1]);
      out += kVertexSize;
    }
    ++written;
  }
  velra::game::render_helpers::end_inline_vertices(base, device);
  set_sampler_filters(ctx, base, 1, 1, 1);
  return true;
}

// The clear colour of the context's clear record as four floats (red, green,
// blue, alpha of its packed 0xAARRGGBB word), each 1 + byte x 2^-23 scaled
// and biased by the image's two vectors.
void clear_colour(uint8_t* base, uint32_t out) {
  const uint32_t packed = guest::load_u32(base, SavedClearRecord::kClearRecord + 12);
  const uint32_t channels[4] = {(packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF,
                                packed >> 24};
  for (uint32_t i = 0; i < 4; ++i) {
    const float c = std::bit_cast<float>(0x3F800000u | channels[i]);
    const float scaled = guest::flush_denormal(c * guest::load_f32(base, kClearScale + 4 * i));
    guest::store_f32(base, out + 4 * i,
                     guest::flush_denormal(scaled + guest::load_f32(base, kClearBias + 4 * i)));
  }
}

}  // namespace

// Spiral particles of pool B into the pool texture: r3 = the pool texture
// (the routine reads the word itself). Nothing happens when no particle of
// the pool is visible. The effect surface's rectangle is cleared with the
// context's clear values, the particles drawn, the previous pool texture
// composited over them, and the surface resolved into the pool texture. The
// context's clear record is pointed at the cleared rectangle meanwhile and put
// back on every path, and the context's render targets are bound again.
PPC_FUNC_IMPL(__imp__sub_82533470) {
  const uint32_t texture = guest::load_u32(base, kSpiralPoolTexture);
  sub_82532BD8(ctx, base);
  if (guest::load_u32(base, kSpiralPoolB.visible_count) == 0) return;
  const uint32_t device = velra::game::render_helpers::gpu_device(base);
  set_render_target(ctx, base, device, guest::load_u32(base, kEffectSurface), 0);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t rectangle = frame.local(0x70), colour = frame.local(0x80);
  {
    SavedClearRecord saved(base);
    auto& rc = velra::game::engine::render_context(base, velra::game::engine::kRenderContext);
    guest::store_u32(base, rectangle + 0, 0);
    guest::store_u32(base, rectangle + 4, 0);
    guest::store_u32(base, rectangle + 8, guest::load_u32(base, kEffectSurfaceWidth));
    guest::store_u32(base, rectangle + 12, guest::load_u32(base, kEffectSurfaceHeight));
    rc.clear_params[0] = 1;
    rc.clear_params[1] = rectangle;
    rc.clear_params[2] = 15;
    clear_colour(base, colour);
    ctx.r3 = device;
    ctx.r4 = 15;
    ctx.r5 = rectangle;
    ctx.r6 = colour;
    ctx.f1 = rc.clear_depth.get();
    ctx.r8 = rc.clear_stencil.get();
    sub_826F86D0(ctx, base);
    if (draw_pool(ctx, base, kSpiralPoolB, false)) {
      guest::copy_guest(base, kScreenCompositeParams, kCompositePreset, 48);
      ctx.r3 = texture;
      ctx.r4 = 0;
      sub_8253E608(ctx, base);
      resolve_with_clear_values(ctx, base, texture, false);
    }
  }
  rebind_render_targets(ctx, base);
}

// Spiral particles of pool A into the bound render target; nothing when no
// particle of the pool is visible.
PPC_FUNC_IMPL(__imp__sub_82534468) {
  sub_82532BD8(ctx, base);
  if (guest::load_u32(base, kSpiralPoolA.visible_count) == 0) return;
  draw_pool(ctx, base, kSpiralPoolA, true);
}
