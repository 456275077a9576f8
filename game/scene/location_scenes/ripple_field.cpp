// The device steps the ripple field's passes share (see ripple_field.h).
#include "scene/location_scenes/ripple_field.h"

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "platform/d3d/d3d.h"
#include "render/effect_passes/particle_passes.h"
#include "render/render_helpers/render_helpers.h"

namespace velra::game::location_scenes {

namespace {

namespace d3d = platform::d3d;
namespace helpers = render_helpers;

constexpr uint32_t kRectangleList = 8;
constexpr uint32_t kRectangleVertices = 3;
constexpr uint32_t kRectangleStride = 20;

// The simulation coefficients: three floats the start-up computes and the
// texel step factor.
constexpr uint32_t kCoefficients[4] = {0x83C9B818, 0x83C9B81C, 0x83C9B824, kRippleStep};

// Reads the consecutive guest words at source, +4, +8 and +12, so `source` must start a full
// 16-byte group.
void four_floats(const uint8_t* base, uint32_t source, float out[4]) {
  for (uint32_t i = 0; i < 4; ++i) out[i] = guest::load_f32(base, source + 4 * i);
}

}  // namespace

// `surface_word` is the address of a word that holds the surface, such as kHeightWorkSurface, so
// one load comes before the bind.
void ripple_target(PPCContext& ctx, uint8_t* base, uint32_t surface_word) {
  effect_passes::set_render_target(ctx, base, helpers::gpu_device(base),
                                   guest::load_u32(base, surface_word), 0);
}

void ripple_rectangle(PPCContext& ctx, uint8_t* base) {
  const uint32_t device = helpers::gpu_device(base);
  const uint32_t out = helpers::begin_inline_vertices(ctx, base, device, kRectangleList,
                                                      kRectangleVertices, kRectangleStride);
  // With no room reserved there is nothing to fill or close, so the matching end_inline_vertices
  // call is skipped too.
  if (out == 0) return;
  const float k0 = guest::load_f32(base, kRippleK0), far = guest::load_f32(base, kRippleFar);
  const float k2 = guest::load_f32(base, kRippleK2);
  // A rectangle list takes three corners and the hardware completes the fourth. From (far, k2),
  // (k2, k2) and (far, far) the missing one is (k2, far), and its last two floats come out as (k2,
  // k2).
  const float vertices[kRectangleVertices][5] = {
      {far, k2, k0, k0, k0}, {k2, k2, k0, k2, k0}, {far, far, k0, k0, k2}};
  // Five floats fill the 20-byte stride exactly: the last float of vertex 2 goes to 20 * 2 + 4 * 4
  // = 56, ending the 60 bytes. A change to the vertex layout must also change kRectangleStride.
  for (uint32_t v = 0; v < kRectangleVertices; ++v)
    for (uint32_t i = 0; i < 5; ++i)
      guest::store_f32(base, out + kRectangleStride * v + 4 * i, vertices[v][i]);
  d3d::end_inline_vertices(base, device);
}

void ripple_resolve(PPCContext& ctx, uint8_t* base, uint32_t texture) {
  effect_passes::resolve_with_clear_values(ctx, base, texture, false);
}

void ripple_declaration(PPCContext& ctx, uint8_t* base) {
  d3d::write_vertex_declaration(base, helpers::gpu_device(base),
                                guest::load_u32(base, kRippleFieldDeclaration));
  auto& cache = engine::shader_cache(base, engine::kShaderStateCache);
  if (cache.palette_count != 0) {
    constexpr uint32_t kTrue[3] = {1, 1, 1};
    engine::send_vertex_booleans(ctx, base, 16, kTrue, 3);
    // Cleared once the booleans are sent, so later calls skip the send until the count is non-zero
    // again.
    engine::shader_cache(base, engine::kShaderStateCache).palette_count = 0;
  }
}

void ripple_coefficients(uint8_t* base) {
  float c[4];
  // The sources are not contiguous (0x83C9B820 is skipped and the step factor lies elsewhere), so
  // each is loaded by its own address and four_floats does not fit.
  for (uint32_t i = 0; i < 4; ++i) c[i] = guest::load_f32(base, kCoefficients[i]);
  d3d::write_pixel_constant(base, helpers::gpu_device(base), kCoefficientRegister, c[0], c[1], c[2],
                            c[3]);
}

void ripple_shaders(PPCContext& ctx, uint8_t* base, uint32_t vertex_word, uint32_t pixel_word) {
  ctx.r3 = engine::kShaderStateCache;
  // The test is on the address `vertex_word`, not on the word stored there. The pixel shader then
  // travels in r4 instead of r5, because the two routines take different arguments.
  if (vertex_word == 0) {
    ctx.r4 = guest::load_u32(base, pixel_word);
    sub_8273EEF0(ctx, base);
    return;
  }
  ctx.r4 = guest::load_u32(base, vertex_word);
  ctx.r5 = guest::load_u32(base, pixel_word);
  sub_8273EE30(ctx, base);
}

// `texture` is the texture itself, as height_texture and surface_map return it, not the address of
// a word to load.
void ripple_texture(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture) {
  helpers::set_sampler_texture(ctx, base, helpers::gpu_device(base), sampler, texture);
}

void ripple_address(uint8_t* base, uint32_t sampler, uint32_t u, uint32_t v) {
  effect_passes::set_sampler_address(base, helpers::gpu_device(base), sampler, u, v);
}

void ripple_address_tracked(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t u,
                            uint32_t v) {
  // The engine routine takes the state as its byte offset: 0 address U, 4 address V.
  for (const auto& [offset, value] : {std::pair{0u, u}, std::pair{4u, v}}) {
    // All four argument registers are set again on each pass, since a call may overwrite them.
    ctx.r3 = engine::kRenderContext;
    ctx.r4 = sampler;
    ctx.r5 = offset;
    ctx.r6 = value;
    sub_8273C998(ctx, base);
  }
}

void ripple_filters(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t value) {
  effect_passes::set_sampler_filters(ctx, base, sampler, value, value);
}

void ripple_mip_filter(uint8_t* base, uint32_t sampler, uint32_t value) {
  helpers::set_sampler_mip_filter(base, helpers::gpu_device(base), sampler, value);
}

// Using n = 30 replaces the coefficients that ripple_coefficients wrote.
void ripple_pixel_constant(uint8_t* base, uint32_t n, uint32_t source) {
  float c[4];
  four_floats(base, source, c);
  d3d::write_pixel_constant(base, helpers::gpu_device(base), n, c[0], c[1], c[2], c[3]);
}

void ripple_vertex_constant(uint8_t* base, uint32_t n, uint32_t source) {
  float c[4];
  four_floats(base, source, c);
  d3d::write_vertex_constant(base, helpers::gpu_device(base), n, c[0], c[1], c[2], c[3]);
}

}  // namespace velra::game::location_scenes
