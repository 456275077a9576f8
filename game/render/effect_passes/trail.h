// The trail effect's shared block (0x83431810 .. 0x83431997): the position
// history the object draw routines push into, the ribbon built from it, the
// segment direction, length and strength the passes hand on, the trail's
// surfaces and the three texture headers, plus the helpers its passes share.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/engine/render_context.h"
#include "guest.h"
#include "platform/d3d/d3d.h"
#include "render/effect_passes/effect_passes.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace velra::game::effect_passes::trail {

// ---- TrailEffectBlock ----
constexpr uint32_t kSegmentAngle = 0x83431810;   // f32, screen-space radians
constexpr uint32_t kCommandWordB = 0x83431814;   // u32, of the trail's mesh draw command
constexpr uint32_t kColourSurface = 0x83431818;  // u32, 320 x 180 colour target
constexpr uint32_t kDepthHeader = 0x8343181C;    // 52-byte header, W x H depth-stencil
constexpr uint32_t kHeaderB = 0x83431850;        // 52-byte header, 320 x 180 colour
constexpr uint32_t kPositionCount = 0x83431884;  // u32, 0 .. 4
constexpr uint32_t kStrength = 0x83431888;       // f32
constexpr uint32_t kDepthSurface = 0x8343188C;   // u32, W x H depth-stencil surface
constexpr uint32_t kHistory = 0x83431890;        // P0 .. P4, four floats each, P0 newest
constexpr uint32_t kSegmentLength = 0x834318E0;  // f32, scaled screen length
constexpr uint32_t kHeaderA = 0x834318E4;        // 52-byte header, 320 x 180 colour
constexpr uint32_t kCommandWordA = 0x83431918;   // u32
constexpr uint32_t kRequestWord = 0x8343191C;    // u32, non-zero: a trail was asked for
constexpr uint32_t kRibbon = 0x83431920;         // V0 .. V9, three floats each

constexpr uint32_t kHistorySlots = 5;
constexpr uint32_t kMaxPositions = 4;
constexpr uint32_t kRibbonVertices = 10;

// Texture words: each holds the address of one header above; a non-zero
// texture A word also says that the resources exist.
constexpr uint32_t kTextureA = 0x83984940;
constexpr uint32_t kTextureB = 0x83984944;
constexpr uint32_t kDepthTexture = 0x83984948;

// Shaders made at graphics start-up: the ribbon's depth vertex shader, the
// blur pair and the composite pair.
constexpr uint32_t kRibbonVertexShader = 0x8398494C;
constexpr uint32_t kBlurVertexShader = 0x83984950;
constexpr uint32_t kCompositeVertexShader = 0x83984954;
constexpr uint32_t kBlurPixelShader = 0x83984958;
constexpr uint32_t kCompositePixelShader = 0x8398495C;

// Pushes are dropped while this byte is set.
constexpr uint32_t kPushLock = 0x833B74B1;

// The small colour target and its textures.
constexpr uint32_t kSmallWidth = 320;
constexpr uint32_t kSmallHeight = 180;
constexpr uint32_t kColourFormat = 0x18280186;
constexpr uint32_t kDepthFormat = 0x2D200196;

// ---- Helpers of the trail passes ----

namespace d3d = velra::platform::d3d;
namespace engine = velra::game::engine;
namespace render_helpers = velra::game::render_helpers;
using platform::d3d::device_record;
using render_helpers::gpu_device;
using render_helpers::set_render_state;

// A sampler's texture and its three filters under the sampler change rule.
inline void bind_filtered(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                          uint32_t texture, uint32_t filter, uint32_t mip) {
  render_helpers::set_sampler_texture(ctx, base, device, sampler, texture);
  render_helpers::set_sampler_filter(ctx, base, sampler, render_helpers::kSamplerMagFilter, filter);
  render_helpers::set_sampler_filter(ctx, base, sampler, render_helpers::kSamplerMinFilter, filter);
  set_sampler_mip_filter_rotated(base, device, sampler, mip);
}

// Render states in the order given, through the render context's setter.
inline void set_render_states(PPCContext& ctx, uint8_t* base,
                              std::initializer_list<std::pair<uint32_t, uint32_t>> states) {
  for (const auto& [state, value] : states) set_render_state(ctx, base, state, value);
}

// Vertex and pixel shader through the shader state cache.
inline void bind_shader_pair(PPCContext& ctx, uint8_t* base, uint32_t vertex, uint32_t pixel) {
  ctx.r3 = 0x83DC5D40;
  ctx.r4 = vertex;
  ctx.r5 = pixel;
  sub_8273EE30(ctx, base);
}

// The full-target quad of the blur filter and the composite: a quad list of
// four {x, y, z, u, v} vertices from the image's corner constants. False when
// no vertices could be reserved (nothing was drawn).
inline bool draw_target_quad(PPCContext& ctx, uint8_t* base, uint32_t device) {
  const float z = guest::load_f32(base, kK0), one = guest::load_f32(base, kK1),
              low = guest::load_f32(base, kKA);
  const uint32_t out = render_helpers::begin_inline_vertices(
      ctx, base, device, render_helpers::kPrimitiveQuadList, 4, 20);
  if (out == 0) return false;
  const float vertices[4][5] = {
      {low, one, z, z, z}, {low, low, z, z, one}, {one, low, z, one, one}, {one, one, z, one, z}};
  for (uint32_t v = 0; v < 4; ++v)
    for (uint32_t i = 0; i < 5; ++i) guest::store_f32(base, out + 20 * v + 4 * i, vertices[v][i]);
  platform::d3d::end_inline_vertices(base, device);
  return true;
}

}  // namespace velra::game::effect_passes::trail
