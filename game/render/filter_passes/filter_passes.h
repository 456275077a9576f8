// Records and helpers the filter passes share: the blur settings, the
// screen-filling quad of 20-byte vertices, the screen composite parameters,
// the streak settings, the resolve with the render context's clear values,
// the surface creation with an EDRAM base, and the tracked sampler settings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "guest.h"
#include "platform/d3d/d3d.h"
#include "render/effect_passes/effect_passes.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace velra::game::filter_passes {

using effect_passes::bind_shaders;
using effect_passes::clear_vertex_boolean_1;
using effect_passes::select_shader_mode_0;

using guest::be;

// ---- BlurFilterSettings (0x82BDCC30) ----

struct BlurFilterSettings {
  be<uint32_t> mode;     // +0 0-5: taps 8, 6, 4 with the first pixel-shader set, then the second
  be<float> deviation;   // +4 of the weight curve
  be<float> spread;      // +8 scale of the one-texel step
  be<uint32_t> word12;   // +12
  be<uint32_t> overlay;  // +16 overlay blur request (non-zero: run it)
};
static_assert(offsetof(BlurFilterSettings, spread) == 8);
static_assert(offsetof(BlurFilterSettings, overlay) == 16);

constexpr uint32_t kBlurFilterSettings = 0x82BDCC30;
constexpr uint32_t kBlurModes = 6;

inline BlurFilterSettings& blur_settings(uint8_t* base) {
  return guest::at<BlurFilterSettings>(base, kBlurFilterSettings);
}

// Taps of a blur mode (0 for a mode outside the table).
inline uint32_t blur_taps(uint32_t mode) {
  constexpr uint32_t kTaps[kBlurModes] = {8, 6, 4, 8, 6, 4};
  return mode < kBlurModes ? kTaps[mode] : 0;
}

// The blur's source texture while a pass runs, and its vertex declaration.
constexpr uint32_t kBlurSource = 0x83456398;
constexpr uint32_t kBlurDeclaration = 0x83456394;

// Runs one separable filter pass (sub_8253EFE8 along x, sub_8253F238 along
// y) from `source` into `destination` through `surface`, with the mode's own
// pixel shader.
inline void run_filter_pass(PPCContext& ctx, uint8_t* base, PPCFunc* pass, uint32_t source,
                            uint32_t destination, uint32_t surface) {
  ctx.r3 = source;
  ctx.r4 = destination;
  ctx.r5 = surface;
  ctx.r6 = 0;
  ctx.r7 = 0;
  pass(ctx, base);
}

// ---- The screen-filling quad ----

// One vertex {x, y, z, u, v}.
struct ScreenQuadVertex {
  be<float> x, y, z, u, v;
};
static_assert(sizeof(ScreenQuadVertex) == 20);

constexpr uint32_t kPrimitivePointList = 1;
constexpr uint32_t kPrimitiveQuadList = 13;

// Reserves the four vertices of the quad over the whole target (corners KA
// and K1, depth K0, texture coordinates K0 to K1), writes them and closes the
// block. False when the platform gave no block: nothing is written.
inline bool draw_screen_quad(PPCContext& ctx, uint8_t* base) {
  const uint32_t device = render_helpers::gpu_device(base);
  const uint32_t out =
      render_helpers::begin_inline_vertices(ctx, base, device, kPrimitiveQuadList, 4, 20);
  if (out == 0) return false;
  const float k0 = guest::load_f32(base, effect_passes::kK0);
  const float k1 = guest::load_f32(base, effect_passes::kK1);
  const float ka = guest::load_f32(base, effect_passes::kKA);
  const float corners[4][5] = {
      {ka, k1, k0, k0, k0}, {ka, ka, k0, k0, k1}, {k1, ka, k0, k1, k1}, {k1, k1, k0, k1, k0}};
  for (uint32_t i = 0; i < 4; ++i) {
    auto& vertex = guest::at<ScreenQuadVertex>(base, out + 20 * i);
    vertex = {corners[i][0], corners[i][1], corners[i][2], corners[i][3], corners[i][4]};
  }
  platform::d3d::end_inline_vertices(base, device);
  return true;
}

// ---- ScreenCompositeParams (0x83984A60) ----

struct ScreenCompositeParams {
  be<uint32_t> mode;          // +0 1: zoom towards the projected point
  be<float> inset;            // +4 zoom inset cut from each side
  be<uint32_t> blend_preset;  // +8
  be<uint32_t> word12;        // +12
  be<float> tint[4];          // +16 red, green, blue, alpha
  be<float> point[4];         // +32 world point of mode 1
};
static_assert(sizeof(ScreenCompositeParams) == 48);
constexpr uint32_t kScreenCompositeParams = 0x83984A60;

// ---- StreakSettings (0x83456410) ----

struct StreakSettings {
  be<uint32_t> mode;    // +0 0 six directions, 1 five, 2 four, others six
  be<float> rotation;   // +4 radians added to every direction
  be<float> length;     // +8 scale of the one-texel step
  be<float> intensity;  // +12 of the merge
  be<float> spread;     // +16 colour spread of the taps
  uint8_t pad20[12];
  uint8_t filter_block[48];  // +32 constants of the filter draw
};
static_assert(offsetof(StreakSettings, spread) == 16);
static_assert(offsetof(StreakSettings, filter_block) == 32);
constexpr uint32_t kStreakSettings = 0x83456410;

// ---- Device calls the passes share ----

// The render context's clear record and its values.
constexpr uint32_t kClearRecord = engine::kRenderContext + 1236;

// Sets render target `index` of the device to `surface`.
inline void set_render_target(PPCContext& ctx, uint8_t* base, uint32_t index, uint32_t surface) {
  ctx.r3 = render_helpers::gpu_device(base);
  ctx.r4 = index;
  ctx.r5 = surface;
  sub_82703438(ctx, base);
}

inline void set_depth_surface(PPCContext& ctx, uint8_t* base, uint32_t surface) {
  ctx.r3 = render_helpers::gpu_device(base);
  ctx.r4 = surface;
  sub_82703768(ctx, base);
}

// Resolves render target `flags` (0-3; 0x14 depth) of the device into
// `texture` with the render context's clear values (not applied: the flags
// ask for no clear).
//
// The helpers below that take the caller's frame use its stack argument
// slots and the locals 0x70 to 0x9F; a caller's own locals start at
// kPassLocals.
constexpr uint32_t kPassLocals = 0xA0;
inline void resolve_with_clear_values(PPCContext& ctx, uint8_t* base, const guest::Frame& frame,
                                      uint32_t flags, uint32_t texture) {
  effect_passes::resolve_with_clear_values_at(ctx, base, frame, frame.local(0x70), flags, texture);
}

// Writes the rectangle (0, 0)-(w, h) at `rectangle` and points the render
// context's clear record at it alone (count 1, flags 0xF). The caller keeps
// the record's own words (effect_passes::SavedClearRecord) to give back.
inline void aim_clear_record(uint8_t* base, uint32_t rectangle, uint32_t w, uint32_t h) {
  guest::store_u32(base, rectangle, 0);
  guest::store_u32(base, rectangle + 4, 0);
  guest::store_u32(base, rectangle + 8, w);
  guest::store_u32(base, rectangle + 12, h);
  auto& context = engine::render_context(base, engine::kRenderContext);
  context.clear_params[0] = 1;
  context.clear_params[1] = rectangle;
  context.clear_params[2] = 0xF;
}

// Clears `rectangle` of the bound targets (flags 0xF) with the render
// context's clear colour (as floats at `colour`), depth and stencil.
inline void clear_with_context_values(PPCContext& ctx, uint8_t* base, uint32_t rectangle,
                                      uint32_t colour) {
  const auto& context = engine::render_context(base, engine::kRenderContext);
  engine::packed_colour_to_floats(base, context.clear_colour, colour);
  ctx.r3 = context.device;
  ctx.r4 = 0xF;
  ctx.r5 = rectangle;
  ctx.r6 = colour;
  ctx.f1 = float{context.clear_depth};
  ctx.r8 = context.clear_stencil;
  sub_826F86D0(ctx, base);
}

// Binds the context's current render-target set again.
inline void rebind_render_targets(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = engine::kRenderContext;
  sub_8273C720(ctx, base);
}

// Render states set one after the other, as {state, value} pairs.
struct RenderStateValue {
  uint32_t state, value;
};
template <size_t N>
inline void set_render_states(PPCContext& ctx, uint8_t* base, const RenderStateValue (&states)[N]) {
  for (const auto& s : states) render_helpers::set_render_state(ctx, base, s.state, s.value);
}

// A sampler's addressing (U then V) and filters (magnification then
// minification), each under the sampler change rule.
inline void set_sampler_address_uv(uint8_t* base, uint32_t sampler, uint32_t value) {
  const uint32_t device = render_helpers::gpu_device(base);
  render_helpers::set_sampler_addressing(base, device, sampler, render_helpers::kSamplerAddressU,
                                         value);
  render_helpers::set_sampler_addressing(base, device, sampler, render_helpers::kSamplerAddressV,
                                         value);
}
inline void set_sampler_filters(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t value) {
  render_helpers::set_sampler_filter(ctx, base, sampler, render_helpers::kSamplerMagFilter, value);
  render_helpers::set_sampler_filter(ctx, base, sampler, render_helpers::kSamplerMinFilter, value);
}

inline void set_texture(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture) {
  render_helpers::set_sampler_texture(ctx, base, render_helpers::gpu_device(base), sampler,
                                      texture);
}

// ---- One-time creation ----

// EDRAM tiles (80 x 16 samples of 32 bits) of a w x h surface.
inline uint32_t edram_tiles(uint32_t width, uint32_t height) {
  return ((width + 79) / 80 * 80) * ((height + 15) & ~15u) * 4 / 5120;
}

// A render-target surface of w x h and format into `out`, at the EDRAM base
// `edram` (in tiles); the parameter record {base, 0, 0} goes on the
// caller's frame at local(0x80).
inline void create_surface(PPCContext& ctx, uint8_t* base, const guest::Frame& frame,
                           uint32_t width, uint32_t height, uint32_t format, uint32_t out,
                           uint32_t edram, uint32_t word4 = 0, uint32_t word12 = 0) {
  const uint32_t params = frame.local(0x80);
  guest::store_u32(base, params, edram);
  guest::store_u32(base, params + 4, word4);
  guest::store_u32(base, params + 8, 0);
  guest::store_u32(base, params + 12, word12);
  guest::set_stack_arg(base, frame.sp(), 8, params);
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = width;
  ctx.r5 = height;
  ctx.r6 = format;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = out;
  sub_824DC2C8(ctx, base);
}

// A vertex or pixel shader from microcode into `out`.
inline void create_vertex_shader(PPCContext& ctx, uint8_t* base, uint32_t microcode, uint32_t out) {
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = microcode;
  ctx.r5 = out;
  sub_824B5B00(ctx, base);
}
inline void create_pixel_shader(PPCContext& ctx, uint8_t* base, uint32_t microcode, uint32_t out) {
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = microcode;
  ctx.r5 = out;
  sub_824B5B60(ctx, base);
}
inline void create_declaration(PPCContext& ctx, uint8_t* base, uint32_t elements, uint32_t out) {
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = elements;
  ctx.r5 = out;
  sub_82410D68(ctx, base);
}

// A one-level texture of w x h, usage and format into `out`.
inline void create_texture(PPCContext& ctx, uint8_t* base, uint32_t width, uint32_t height,
                           uint32_t usage, uint32_t format, uint32_t out) {
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = width;
  ctx.r5 = height;
  ctx.r6 = 1;
  ctx.r7 = usage;
  ctx.r8 = format;
  ctx.r9 = 0;
  ctx.r10 = out;
  sub_824B5A90(ctx, base);
}

// Places the texture header `header` of w x h and format in the
// render-texture pool; the description goes on the caller's frame at
// local(0x90).
inline void place_texture(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t width,
                          uint32_t height, uint32_t format, uint32_t keep, uint32_t header) {
  const uint32_t desc = frame.local(0x90);
  guest::store_u32(base, desc, width);
  guest::store_u32(base, desc + 4, height);
  guest::store_u32(base, desc + 8, format);
  guest::store_u32(base, desc + 12, keep);
  ctx.r3 = desc;
  ctx.r4 = header;
  ctx.r5 = 0;
  sub_8253D470(ctx, base);
}

constexpr uint32_t kFormatColour32 = 0x18280186;
constexpr uint32_t kFormatColour32OpaqueAlpha = 0x28280186;

inline uint32_t display_width(const uint8_t* base) {
  return guest::load_u32(base, effect_passes::kDisplayWidth);
}
inline uint32_t display_height(const uint8_t* base) {
  return guest::load_u32(base, effect_passes::kDisplayHeight);
}

}  // namespace velra::game::filter_passes
