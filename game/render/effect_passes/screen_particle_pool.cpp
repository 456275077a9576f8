// The screen-particle pool and its accumulation buffer: spawning into the
// first free record, the per-call update that moves, counts and frees the
// particles, the half-size buffer redrawn through a fade with the visible
// particles on top, and its clear.
#include "core/engine/shader_state.h"
#include "render/effect_passes/particle_passes.h"
#include "render/effect_passes/screen_particles.h"

using namespace velra::game::effect_passes;
namespace rh = velra::game::render_helpers;

namespace {

constexpr uint32_t kFadeAmount = 0x82BDCECC;  // D, an effect parameter of the scene
constexpr uint32_t kAreaMin = 0x821CD7CC;     // Xmin
constexpr uint32_t kAreaMax = 0x821CE348;     // bounds x on the right and y at the bottom
// A particle that has been off the screen area for this many updates is freed
// on the next one.
constexpr uint32_t kOffScreenUpdates = 256;

void store_xyz(uint8_t* base, uint32_t at, float x, float y, float z) {
  guest::store_f32(base, at + 0, x);
  guest::store_f32(base, at + 4, y);
  guest::store_f32(base, at + 8, z);
}

// The render states of the buffer's draws: no depth, stencil or alpha test,
// additive blend of source and destination.
void set_buffer_states(PPCContext& ctx, uint8_t* base) {
  set_render_states(
      ctx, base,
      {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 1}, {76, 0}, {56, 0}});
}

// Writes the quad {U, A}, {U, U}, {A, U}, {A, A} (each with z = C, and with
// texture coordinates when the vertices are 20 bytes) and closes the block.
void full_screen_quad(uint8_t* base, uint32_t device, uint32_t out, uint32_t stride) {
  const float u = image_f32(base, kKA), a = image_f32(base, kK1), c = image_f32(base, kK0);
  const float corners[4][4] = {{u, a, c, c}, {u, u, c, a}, {a, u, a, a}, {a, a, a, c}};
  for (const auto& v : corners) {
    store_xyz(base, out, v[0], v[1], c);
    if (stride == 20) {
      guest::store_f32(base, out + 12, v[2]);
      guest::store_f32(base, out + 16, v[3]);
    }
    out += stride;
  }
  rh::end_inline_vertices(base, device);
}

// The buffer's contents into the accumulation texture at its origin, with the
// context's clear values (flags 0 clear nothing).
void resolve_buffer(PPCContext& ctx, uint8_t* base) {
  resolve_with_clear_values(ctx, base, guest::load_u32(base, kAccumulationTexture), true);
}

// Depth test and depth write on again after the buffer's draws.
void end_buffer_draws(PPCContext& ctx, uint8_t* base) {
  set_render_states(ctx, base, {{40, 1}, {48, 1}});
}

}  // namespace

// Spawns a particle in the first free record: r3 = size in pixels, r6 = x and
// r7 = y in pixels (signed), r8 = texture group; f1 and f2 are only stored in
// the caller's argument area. A full pool drops the spawn.
PPC_FUNC_IMPL(__imp__sub_8253A680) {
  const uint32_t sp = r32(ctx.r1);
  guest::store_f64(base, guest::stack_arg_address(sp, 1), ctx.f1);
  guest::store_f64(base, guest::stack_arg_address(sp, 2), ctx.f2);
  const float width = static_cast<float>(guest::load_u32(base, kDisplayWidth));
  const float height = static_cast<float>(guest::load_u32(base, kDisplayHeight));
  uint32_t i = 0;
  while (i < kScreenParticleCount && guest::at<ScreenParticle>(base, screen_particle(i)).live != 0)
    ++i;
  if (i == kScreenParticleCount) return;
  auto& p = guest::at<ScreenParticle>(base, screen_particle(i));
  const float units = image_f32(base, kK1), c = image_f32(base, kK0);
  const float a = units / width, b = units / height;
  const float h = image_f32(base, kKHalf) * static_cast<float>(static_cast<int32_t>(ctx.r3));
  p.position[0] = static_cast<float>(static_cast<int32_t>(ctx.r6)) * a;
  p.position[1] = static_cast<float>(static_cast<int32_t>(ctx.r7)) * b;
  p.position[2] = c;
  p.position[3] = c;
  for (uint32_t k = 0; k < 4; ++k) p.velocity[k] = c;
  p.jitter = c;
  p.step = c;
  p.unused40[0] = c;
  p.unused40[1] = c;
  p.live = 1;
  p.group = r32(ctx.r8);
  p.off_screen = 0;
  p.half_width = h * a;
  p.half_height = h * b;
}

// Updates every live particle once and renders the accumulation buffer. A
// particle on screen moves by its velocity, its step and one random jitter
// and is counted (in total, and in its group for groups 0 to 7: the counts
// are eight words); one that left the screen area stays where it is, uncounted,
// and is freed on the 257th update after it left. The buffer is then redrawn
// through the fade shader, the visible particles drawn on top as flat quads,
// and resolved into the accumulation texture. Without vertex space the routine
// stops there, the context's render targets bound again.
PPC_FUNC_IMPL(__imp__sub_8253A848) {
  guest::store_u32(base, kScreenParticleVisible, 0);
  for (uint32_t g = 0; g < kScreenParticleGroups; ++g)
    guest::store_u32(base, kScreenParticleGroupCounts + 4 * g, 0);
  const float k = image_f32(base, kKHalf);
  const float area_min = image_f32(base, kAreaMin), area_max = image_f32(base, kAreaMax);
  uint32_t visible = 0;
  for (uint32_t i = 0; i < kScreenParticleCount; ++i) {
    auto& p = guest::at<ScreenParticle>(base, screen_particle(i));
    if (p.live == 0) continue;
    if (p.off_screen == 0) {
      for (uint32_t l = 0; l < 4; ++l) p.position[l] = p.position[l] + p.velocity[l];
      sub_8273F948(ctx, base);
      const float u = static_cast<float>(ctx.f1 - double{k});
      p.position[1] = p.position[1] + p.step;
      p.position[0] =
          static_cast<float>(guest::fma(double{u}, double{p.jitter.get()}, double{p.position[0]}));
    }
    const float x = p.position[0], y = p.position[1];
    if (y > area_max || x < area_min || x > area_max) {
      const uint32_t t = p.off_screen;
      p.off_screen = t + 1;
      if (t >= kOffScreenUpdates) p.live = 0;
      continue;
    }
    guest::store_u32(base, kScreenParticleVisible, ++visible);
    const uint32_t group = p.group;
    if (group < kScreenParticleGroups) {
      const uint32_t word = kScreenParticleGroupCounts + 4 * group;
      guest::store_u32(base, word, guest::load_u32(base, word) + 1);
    }
  }

  sub_82539668(ctx, base);
  const uint32_t device = rh::gpu_device(base);
  set_render_target(ctx, base, device, guest::load_u32(base, kAccumulationSurface), 0);
  bind_shaders(ctx, base, guest::load_u32(base, kScreenParticleVS2),
               guest::load_u32(base, kScreenParticlePS4));
  const float d = image_f32(base, kFadeAmount);
  velra::game::engine::write_pixel_constant(base, 30, {d, d, d, image_f32(base, kK0)});
  set_buffer_states(ctx, base);
  const uint32_t texture = guest::load_u32(base, kAccumulationTexture);
  rh::set_sampler_texture(ctx, base, device, 0, texture);
  set_sampler_address(base, device, 0, 2, 2);
  set_sampler_filters(ctx, base, 0, 1, 1);

  rh::write_vertex_declaration(base, device, guest::load_u32(base, kScreenParticleDeclXyzUv));
  const uint32_t fade = rh::begin_inline_vertices(ctx, base, device, rh::kPrimitiveQuadList, 4, 20);
  if (fade == 0) {
    rebind_render_targets(ctx, base);
    return;
  }
  full_screen_quad(base, device, fade, 20);

  if (visible != 0) {
    bind_shaders(ctx, base, guest::load_u32(base, kScreenParticleVS0),
                 guest::load_u32(base, kScreenParticlePS3));
    rh::write_vertex_declaration(base, device, guest::load_u32(base, kScreenParticleDeclXyz));
    uint32_t out =
        rh::begin_inline_vertices(ctx, base, device, rh::kPrimitiveQuadList, 4 * visible, 12);
    if (out == 0) {
      rebind_render_targets(ctx, base);
      return;
    }
    const float s = image_f32(base, kScreenUnitScale), a = image_f32(base, kK1);
    const float c = image_f32(base, kK0);
    uint32_t written = 0;
    for (uint32_t i = 0; i < kScreenParticleCount && written < visible; ++i) {
      const auto& p = guest::at<ScreenParticle>(base, screen_particle(i));
      if (p.live == 0 || p.off_screen != 0) continue;
      const float cx = clip_x(p.position[0], s, a), cy = clip_y(p.position[1], s, a);
      const float w = p.half_width, h = p.half_height;
      store_xyz(base, out + 0, cx - w, cy + h, c);
      store_xyz(base, out + 12, cx - w, cy - h, c);
      store_xyz(base, out + 24, cx + w, cy - h, c);
      store_xyz(base, out + 36, cx + w, cy + h, c);
      out += 48;
      ++written;
    }
    rh::end_inline_vertices(base, device);
  }

  resolve_buffer(ctx, base);
  set_sampler_address(base, device, 0, 0, 0);
  set_sampler_filters(ctx, base, 0, 1, 1);
  end_buffer_draws(ctx, base);
  rebind_render_targets(ctx, base);
}

// Clears the accumulation buffer and its texture: a full-screen quad of the
// clear shader, resolved into the texture. Without vertex space nothing is
// drawn and the context's render targets are bound again.
PPC_FUNC_IMPL(__imp__sub_82539858) {
  sub_82539668(ctx, base);
  if (guest::load_u32(base, kAccumulationClearShader) == 0) {
    ctx.r3 = velra::game::engine::kRenderContext;
    ctx.r4 = 0x821EB688;
    ctx.r5 = kAccumulationClearShader;
    sub_824B5B60(ctx, base);
  }
  const float c = image_f32(base, kK0);
  velra::game::engine::write_pixel_constant(base, 30, {c, c, c, c});
  ctx.r3 = velra::game::engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kAccumulationClearShader);
  sub_8273EEF0(ctx, base);
  set_buffer_states(ctx, base);
  const uint32_t device = rh::gpu_device(base);
  rh::write_vertex_declaration(base, device, guest::load_u32(base, kScreenParticleDeclXyz));
  ctx.r3 = velra::game::engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kScreenParticleVS0);
  sub_8273EE98(ctx, base);
  set_render_target(ctx, base, device, guest::load_u32(base, kAccumulationSurface), 0);
  const uint32_t out = rh::begin_inline_vertices(ctx, base, device, rh::kPrimitiveQuadList, 4, 12);
  if (out == 0) {
    rebind_render_targets(ctx, base);
    return;
  }
  full_screen_quad(base, device, out, 12);
  resolve_buffer(ctx, base);
  rebind_render_targets(ctx, base);
  end_buffer_draws(ctx, base);
}
