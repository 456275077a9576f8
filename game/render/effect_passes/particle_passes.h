// The device steps the particle effects and the screen transition share:
// shader pairs through the shader state cache, render targets, the sampler
// settings of the tracked path, the identity object transform, the resolve
// with the render context's clear values, and the image constants and game
// state words they read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "guest.h"
#include "platform/d3d/d3d.h"
#include "render/effect_passes/effect_passes.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace velra::game::effect_passes {

using guest::be;
using guest::r32;

// Game state the effects read: the pause byte (non-zero: game processing is
// paused), the scene's mode byte and selector.
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kSceneModeByte = 0x833B4C68;
constexpr uint32_t kSceneSelector = 0x833B4C6E;  // u16
constexpr uint32_t kSceneSubState = 0x833B4C6C;  // u16
constexpr uint32_t kSceneTrigger = 0x833B4C84;   // f32

// The half constant (0.5 in the image) the effects use as k and c.
constexpr uint32_t kKHalf = 0x820BD90C;

inline bool game_paused(const uint8_t* base) { return guest::load_u8(base, kPauseByte) != 0; }
inline float image_f32(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}

// Render states of the platform's numbering set through the render context, in
// the order given.
inline void set_render_states(PPCContext& ctx, uint8_t* base,
                              std::initializer_list<std::pair<uint32_t, uint32_t>> states) {
  for (const auto& [state, value] : states)
    render_helpers::set_render_state(ctx, base, state, value);
}

// Render target 0 and the depth-stencil surface (0: none).
inline void set_render_target(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t surface,
                              uint32_t depth) {
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = surface;
  sub_82703438(ctx, base);
  ctx.r3 = device;
  ctx.r4 = depth;
  sub_82703768(ctx, base);
}

// Binds the render context's current render-target set again.
inline void rebind_render_targets(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = engine::kRenderContext;
  sub_8273C720(ctx, base);
}

// Sampler state type of the mip filter: bits 23-24 of word 3 of the sampler's
// fetch constant.
constexpr uint32_t kSamplerMipFilter = 7;

// One mip-filter change by direct write into the sampler's fetch constant,
// under the sampler change rule of the render context.
inline void set_sampler_mip_filter(uint8_t* base, uint32_t device, uint32_t sampler,
                                   uint32_t value) {
  if (!render_helpers::record_sampler_change(base, sampler, kSamplerMipFilter)) return;
  const uint32_t word = platform::d3d::fetch_constant_word0(device, sampler) + 12;
  guest::store_u32(base, word, (guest::load_u32(base, word) & ~(3u << 23)) | ((value & 3) << 23));
  auto& record = platform::d3d::device_record(base, device);
  record.dirty_mask |= platform::d3d::sampler_dirty_bit(sampler);
}

// Magnification and minification filter of a sampler, in this order.
inline void set_sampler_filters(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t mag,
                                uint32_t min) {
  render_helpers::set_sampler_filter(ctx, base, sampler, render_helpers::kSamplerMagFilter, mag);
  render_helpers::set_sampler_filter(ctx, base, sampler, render_helpers::kSamplerMinFilter, min);
}

// Address modes U and V of a sampler, in this order.
inline void set_sampler_address(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t u,
                                uint32_t v) {
  render_helpers::set_sampler_addressing(base, device, sampler, render_helpers::kSamplerAddressU,
                                         u);
  render_helpers::set_sampler_addressing(base, device, sampler, render_helpers::kSamplerAddressV,
                                         v);
}

// Publishes the identity matrix as the object transform (slot 2). Opens a
// frame of its own for the by-value matrix.
inline void publish_identity_object(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x70);
  engine::Mat4 identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  engine::pass_matrix(ctx, base, identity, 2);
  ctx.r3 = engine::kTransformSlots;
  ctx.r4 = 2;
  sub_82740E08(ctx, base);
}

// Resolves render target 0 (flags 0, whole surface, level 0) into texture,
// with the render context's clear values: its packed colour converted to
// floats, its depth and stencil; with origin_point the destination point
// (0, 0) is passed, else none.
inline void resolve_with_clear_values(PPCContext& ctx, uint8_t* base, uint32_t texture,
                                      bool origin_point) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t colour = frame.local(0x80);
  uint32_t point = 0;
  if (origin_point) {
    point = frame.local(0x70);
    guest::store_u32(base, point, 0);
    guest::store_u32(base, point + 4, 0);
  }
  auto& rc = engine::render_context(base, engine::kRenderContext);
  ctx.r3 = colour;
  ctx.r4 = SavedClearRecord::kClearRecord;
  sub_8273BAC8(ctx, base);
  platform::d3d::resolve_render_target(ctx, base, frame.sp(), rc.device, 0, texture, point, colour,
                                       rc.clear_depth.get(), rc.clear_stencil);
}

}  // namespace velra::game::effect_passes
