// The depth-of-field effect: its parameter blocks (DepthOfFieldParams), the
// resources its passes share (DepthOfFieldResources, the render-target
// surfaces, the focus-sample textures), the focus distance words, and the
// sampler, rectangle, resolve and blur steps its passes repeat.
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

namespace velra::game::effect_passes {

using guest::be;

// ---- Parameter blocks ----

// Nine words: the focus mode picks the focus point (0-12; other values give
// the fixed focus K0), the focus depth, six values the passes read, and the
// enable byte (the most significant byte of the last word).
struct DepthOfFieldParams {
  be<uint32_t> focus_mode;  // +0
  be<float> focus_depth;    // +4
  be<float> values[6];      // +8 .. +28
  uint8_t enable;           // +32
  uint8_t carried[3];       // +33: carried along with the enable byte
};
static_assert(sizeof(DepthOfFieldParams) == 36);
static_assert(offsetof(DepthOfFieldParams, enable) == 32);

// Frames left until the current block reaches the target block.
constexpr uint32_t kDepthOfFieldTransition = 0x839849E8;

inline DepthOfFieldParams& current_params(uint8_t* base) {
  return guest::at<DepthOfFieldParams>(base, kDepthOfFieldParams);
}
inline DepthOfFieldParams& target_params(uint8_t* base) {
  return guest::at<DepthOfFieldParams>(base, kDepthOfFieldTarget);
}

// ---- Resources ----

struct DepthOfFieldResources {
  be<uint32_t> lens_request;          // +0  non-zero: the lens mode runs next
  be<uint32_t> scene_depth;           // +4  copy of the frame's depth buffer
  be<uint32_t> quarter_width_colour;  // +8  W/4 x H
  be<uint32_t> quarter_colour_a;      // +12 W/4 x H/4
  be<uint32_t> quarter_colour_b;      // +16 W/4 x H/4
  be<uint32_t> full_mask;             // +20 W x H, one channel
  be<uint32_t> quarter_width_mask;    // +24
  be<uint32_t> quarter_mask;          // +28
  be<uint32_t> full_colour_a;         // +32
  be<uint32_t> full_colour_b;         // +36
  be<uint32_t> vertex_shader;         // +40 also the test whether the set exists
  be<uint32_t> pixel_shaders[5];      // +44 band composite, lens composite, focus
                                      //     sampling, lens mask, mask blur
  be<uint32_t> surfaces_created;      // +64
};
static_assert(sizeof(DepthOfFieldResources) == 68);
static_assert(offsetof(DepthOfFieldResources, vertex_shader) == 40);
static_assert(offsetof(DepthOfFieldResources, surfaces_created) == 64);

inline DepthOfFieldResources& dof_resources(uint8_t* base) {
  return guest::at<DepthOfFieldResources>(base, kDepthOfFieldResources);
}

constexpr uint32_t kBandCompositeShader = 0;
constexpr uint32_t kLensCompositeShader = 1;
constexpr uint32_t kFocusSampleShader = 2;
constexpr uint32_t kLensMaskShader = 3;
constexpr uint32_t kMaskBlurShader = 4;

// The vertex declaration of the group's rectangles (five floats a vertex).
constexpr uint32_t kDofDeclaration = 0x83441880;

// Render-target surfaces.
constexpr uint32_t kQuarterWidthColourTarget = 0x834418B8;
constexpr uint32_t kQuarterColourTarget = 0x834418BC;
constexpr uint32_t kQuarterWidthMaskTarget = 0x8344196C;
constexpr uint32_t kQuarterMaskTarget = 0x83441498;
constexpr uint32_t kFocusSampleTarget = 0x83441848;

// Focus-sample textures: two banks of 117 one-texel textures, written and
// read back on alternate calls; the selector names the bank written next.
constexpr uint32_t kFocusSamples = 117;
constexpr uint32_t kFocusSampleTextures = 0x834414A0;
constexpr uint32_t kFocusSampleBank = 0x83441928;
constexpr uint32_t kFocusSampleFormat = 0x2DA2ABA4;

// ---- Focus distance ----

constexpr uint32_t kFocusCurrent = 0x8343780C;
constexpr uint32_t kFocusPrevious = 0x8344149C;
constexpr uint32_t kFocusStart = 0x83441494;
constexpr uint32_t kFocusSteps = 0x83441960;
constexpr uint32_t kFocusTarget = 0x83441964;
constexpr uint32_t kFocusEnd = 0x83441968;
constexpr uint32_t kFocusRemaining = 0x83441970;

// Frame-code words the focus routines read: the focus mode the frame chose,
// the measurement enable, the lens selector row and its column per row, the
// lens table (rows of 28 words) and the lens aperture float.
constexpr uint32_t kFocusMode = 0x82BDCF50;
constexpr uint32_t kFocusEnable = 0x82E25E34;
constexpr uint32_t kLensSelector = 0x834A36A4;
constexpr uint32_t kLensColumns = 0x834A3910;
constexpr uint32_t kLensTable = 0x82B850E8;
constexpr uint32_t kLensAperture = 0x82E71C50;

// The lens table entry of the current selector row and its column.
inline int32_t lens_table_entry(const uint8_t* base) {
  const uint32_t row = guest::load_u32(base, kLensSelector);
  const uint32_t column = guest::load_u32(base, kLensColumns + 4 * row);
  return static_cast<int32_t>(guest::load_u32(base, kLensTable + 112 * row + 4 * column));
}

// ---- Blur filter settings of the separable blur passes ----

constexpr uint32_t kBlurMode = 0x82BDCC30;
constexpr uint32_t kBlurDeviation = 0x82BDCC34;
constexpr uint32_t kBlurSpread = 0x82BDCC38;

// One blur pass: horizontal or vertical, source -> destination through the
// target surface, with the mode's pixel shader or the override.
inline void blur_pass(PPCContext& ctx, uint8_t* base, bool horizontal, uint32_t source,
                      uint32_t destination, uint32_t target, uint32_t override_shader) {
  ctx.r3 = source;
  ctx.r4 = destination;
  ctx.r5 = target;
  ctx.r6 = 0;
  ctx.r7 = override_shader;
  if (horizontal) {
    sub_8253EFE8(ctx, base);
  } else {
    sub_8253F238(ctx, base);
  }
}

// The horizontal pass into `middle`, then the vertical pass into `destination`.
inline void blur_pair(PPCContext& ctx, uint8_t* base, uint32_t source, uint32_t middle,
                      uint32_t middle_target, uint32_t destination, uint32_t target,
                      uint32_t override_shader) {
  blur_pass(ctx, base, true, source, middle, middle_target, override_shader);
  blur_pass(ctx, base, false, middle, destination, target, override_shader);
}

// ---- Steps the passes share ----

inline float image_float(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}

inline uint32_t dof_device(uint8_t* base) { return render_helpers::gpu_device(base); }

// The texture of a sampler and its five states: addressing U and V, the
// magnification, minification and mip filters.
inline void set_sampler(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture,
                        uint32_t address_mode, uint32_t filter) {
  using namespace render_helpers;
  const uint32_t device = dof_device(base);
  set_sampler_texture(ctx, base, device, sampler, texture);
  set_sampler_addressing(base, device, sampler, kSamplerAddressU, address_mode);
  set_sampler_addressing(base, device, sampler, kSamplerAddressV, address_mode);
  set_sampler_filter(ctx, base, sampler, kSamplerMagFilter, filter);
  set_sampler_filter(ctx, base, sampler, kSamplerMinFilter, filter);
  render_helpers::set_sampler_mip_filter(base, device, sampler, filter);
}

// The clamped linear setting the passes read their textures with.
inline void clamped_linear_sampler(PPCContext& ctx, uint8_t* base, uint32_t sampler,
                                   uint32_t texture) {
  set_sampler(ctx, base, sampler, texture, 2, 1);
}

// Addressing U and V of a sampler back to wrap, through the render context's
// tracked sampler-state routine.
inline void wrap_sampler_tracked(PPCContext& ctx, uint8_t* base, uint32_t sampler) {
  for (uint32_t offset : {0u, 4u}) {
    ctx.r3 = engine::kRenderContext;
    ctx.r4 = sampler;
    ctx.r5 = offset;
    ctx.r6 = 0;
    sub_8273C998(ctx, base);
  }
}

// The same written straight into the sampler's fetch constant.
inline void wrap_sampler_direct(uint8_t* base, uint32_t sampler) {
  using namespace render_helpers;
  const uint32_t device = dof_device(base);
  set_sampler_addressing(base, device, sampler, kSamplerAddressU, 0);
  set_sampler_addressing(base, device, sampler, kSamplerAddressV, 0);
}

inline void set_states(PPCContext& ctx, uint8_t* base, std::initializer_list<uint32_t> states,
                       uint32_t value) {
  for (uint32_t state : states) render_helpers::set_render_state(ctx, base, state, value);
}

// The group's vertex shader with one of its pixel shaders, boolean mode 0.
inline void bind_dof_shaders(PPCContext& ctx, uint8_t* base, uint32_t pixel_shader) {
  const auto& resources = dof_resources(base);
  bind_shaders(ctx, base, resources.vertex_shader, resources.pixel_shaders[pixel_shader]);
  clear_vertex_boolean_1(ctx, base);
}

// One vertex of the group's rectangles: x, y, z, u, v.
struct RectVertex {
  be<float> x, y, z, u, v;
};
static_assert(sizeof(RectVertex) == 20);

// A rectangle-list primitive of three vertices with the group's declaration;
// nothing is drawn when the command buffer gives no room.
inline void draw_rectangle(PPCContext& ctx, uint8_t* base, const RectVertex (&vertices)[3]) {
  const uint32_t device = dof_device(base);
  platform::d3d::write_vertex_declaration(base, device, guest::load_u32(base, kDofDeclaration));
  const uint32_t out = render_helpers::begin_inline_vertices(ctx, base, device, 8, 3, 20);
  if (out == 0) return;
  for (uint32_t i = 0; i < 3; ++i) guest::at<RectVertex>(base, out + 20 * i) = vertices[i];
  platform::d3d::end_inline_vertices(base, device);
}

// The screen-filling rectangle: corners KA and K1, texture coordinates K0 to K1.
inline void draw_screen_rectangle(PPCContext& ctx, uint8_t* base) {
  const float a = image_float(base, kKA), one = image_float(base, kK1),
              zero = image_float(base, kK0);
  const RectVertex vertices[3] = {
      {a, one, zero, zero, zero}, {one, one, zero, one, zero}, {a, a, zero, zero, one}};
  draw_rectangle(ctx, base, vertices);
}

// A resolve with the clear values of the render context's clear record (the
// flags ask for no clear): flags 0 copy render target 0, 0x14 the depth
// buffer; whole surface, level 0, slice 0.
inline void resolve_with_clear_record(PPCContext& ctx, uint8_t* base, uint32_t flags,
                                      uint32_t texture) {
  guest::Frame frame(ctx, base, 128);
  resolve_with_clear_values_at(ctx, base, frame, frame.local(0x60), flags, texture);
}

inline void resolve_to_texture(PPCContext& ctx, uint8_t* base, uint32_t texture) {
  resolve_with_clear_record(ctx, base, 0, texture);
}

inline void pixel_constant(uint8_t* base, uint32_t index, float x, float y, float z, float w) {
  platform::d3d::write_pixel_constant(base, dof_device(base), index, x, y, z, w);
}

}  // namespace velra::game::effect_passes
