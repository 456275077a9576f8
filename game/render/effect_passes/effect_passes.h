// Globals and helpers the screen effects and optional render passes share:
// the pass-request word, the shared effect shaders, the depth-of-field
// resources that many passes read, the display size, the camera block and the
// clear record of the render context.
#pragma once

#include <array>
#include <cstdint>

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "guest.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"

namespace velra::game::effect_passes {

// One bit per optional pass of the pass dispatcher; cleared by the present
// routine at the end of every frame.
constexpr uint32_t kPassRequestFlags = 0x83984EA8;

// RenderEffectShaderSet: the effect texture and two shader pairs.
constexpr uint32_t kEffectShaderSet = 0x83984988;  // five words

// DepthOfFieldParams (current and target blocks) and DepthOfFieldResources.
constexpr uint32_t kDepthOfFieldParams = 0x82BDCF54;
constexpr uint32_t kDepthOfFieldTarget = 0x82BDCF78;
constexpr uint32_t kDepthOfFieldResources = 0x839849A0;  // words up to 0x839849E0
// The scene depth texture: the copy of the frame's depth buffer.
constexpr uint32_t kSceneDepthTexture = 0x839849A4;

// Display size (the presentation parameters' first two words); quarter and
// eighth sizes are these shifted right by 2 and 3.
constexpr uint32_t kDisplayWidth = 0x83DC8680;
constexpr uint32_t kDisplayHeight = 0x83DC8684;

// Camera block: view matrix rows, a second matrix, camera point and angles,
// field of view, near and far distances.
constexpr uint32_t kCameraBlock = 0x839BC0F0;
constexpr uint32_t kCameraView = 0x839BC1D0;
constexpr uint32_t kCameraSecondMatrix = 0x839BC210;
constexpr uint32_t kCameraPoint = 0x839BC2A0;
constexpr uint32_t kCameraAngles = 0x839BC2B0;
constexpr uint32_t kCameraFieldOfView = 0x839BC2C0;
constexpr uint32_t kCameraNear = 0x839BC2DC;
constexpr uint32_t kCameraFar = 0x839BC2E0;

// Character records: four of 2048 bytes, position (x, y, z) at +112.
constexpr uint32_t kCharacterRecords = 0x833B5310;
constexpr uint32_t kCharacterRecordSize = 2048;
constexpr uint32_t kCharacterPosition = 112;

// Image constants: zero, one, and the screen-quad corner/texture constant.
constexpr uint32_t kK0 = 0x823E9434;
constexpr uint32_t kK1 = 0x82063DE0;
constexpr uint32_t kKA = 0x8228B9B0;

// The frame texture: of the two at RenderContext +1268 and +1272, the one the
// index at +1276 selects.
inline uint32_t frame_texture(const uint8_t* base) {
  const uint32_t rc = engine::kRenderContext;
  return guest::load_u32(base, rc + 1268 + 4 * (guest::load_u32(base, rc + 1276) & 1));
}

// The shader state cache's steps the passes share: a shader pair bound,
// vertex-shader boolean 1 off and shader mode 0.
// Binds a shader pair (each only when it changed; vertex shader 0 keeps the
// bound one).
inline void bind_shaders(PPCContext& ctx, uint8_t* base, uint32_t vertex, uint32_t pixel) {
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = vertex;
  ctx.r5 = pixel;
  sub_8273EE30(ctx, base);
}

// Vertex-shader boolean 1 off (when the cache says it is on).
inline void clear_vertex_boolean_1(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = 0;
  sub_8273E0E0(ctx, base);
}

inline void select_shader_mode_0(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = 0;
  sub_8273ED60(ctx, base);
}

// The six words of the render context's clear record (+1236: rectangle
// count, rectangle address, clear flags, packed colour, depth, stencil). A
// pass that points the record at a rectangle of its own saves it first and
// puts it back before it returns, on every path.
class SavedClearRecord {
 public:
  static constexpr uint32_t kClearRecord = engine::kRenderContext + 1236;
  explicit SavedClearRecord(uint8_t* base) : base_(base) {
    for (uint32_t i = 0; i < words_.size(); ++i)
      words_[i] = guest::load_u32(base, kClearRecord + 4 * i);
  }
  ~SavedClearRecord() {
    for (uint32_t i = 0; i < words_.size(); ++i)
      guest::store_u32(base_, kClearRecord + 4 * i, words_[i]);
  }
  SavedClearRecord(const SavedClearRecord&) = delete;
  SavedClearRecord& operator=(const SavedClearRecord&) = delete;

 private:
  uint8_t* base_;
  std::array<uint32_t, 6> words_{};
};

// ---- Trail and layered passes: mip filter, clear colour, resolves ----

// The trail passes' mip-filter write: bits 23-24 of the fetch constant's word 3
// take the value rotated left by 24 (bit 0 to bit 24, bit 31 to bit 23), under
// the render context's sampler change rule.
inline void set_sampler_mip_filter_rotated(uint8_t* base, uint32_t device, uint32_t sampler,
                                           uint32_t value) {
  if (!render_helpers::record_sampler_change(base, sampler, render_helpers::kSamplerMipFilter))
    return;
  const uint32_t word = platform::d3d::fetch_constant_word0(device, sampler) + 12;
  const uint32_t field = ((value << 24) | (value >> 8)) & (3u << 23);
  guest::store_u32(base, word, (guest::load_u32(base, word) & ~(3u << 23)) | field);
  platform::d3d::device_record(base, device).dirty_mask |=
      platform::d3d::sampler_dirty_bit(sampler);
}

// The render context's packed clear colour as four floats at `out`
// (the conversion routine of the engine).
inline void clear_colour_floats(PPCContext& ctx, uint8_t* base, uint32_t out) {
  ctx.r3 = out;
  ctx.r4 = SavedClearRecord::kClearRecord;
  sub_8273BAC8(ctx, base);
}

// A resolve of render target `flags` (0-3; 0x14 depth) into `texture` with
// the render context's clear values (the flags ask for no clear); whole
// surface, level 0, slice 0. The colour floats go to `colour` and the stencil
// and the last argument to the stack argument slots of `frame`.
inline void resolve_with_clear_values_at(PPCContext& ctx, uint8_t* base, const guest::Frame& frame,
                                         uint32_t colour, uint32_t flags, uint32_t texture) {
  clear_colour_floats(ctx, base, colour);
  const auto& context = engine::render_context(base, engine::kRenderContext);
  guest::set_stack_arg(base, frame.sp(), 9, uint32_t{context.clear_stencil});
  guest::set_stack_arg(base, frame.sp(), 10, 0u);
  ctx.r3 = context.device;
  ctx.r4 = flags;
  ctx.r5 = 0;
  ctx.r6 = texture;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = colour;
  ctx.f1 = float{context.clear_depth};
  sub_826F90B0(ctx, base);
}

// Points the clear record at the pass's own rectangle {0, 0, width, height}
// at `rect` with the given clear flags (the caller keeps a SavedClearRecord),
// then clears that rectangle with the float colour at `colour` and the
// record's depth and stencil.
inline void clear_own_rectangle(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t rect,
                                uint32_t width, uint32_t height, uint32_t flags, uint32_t colour) {
  auto& rc = engine::render_context(base, engine::kRenderContext);
  guest::store_u32(base, rect, 0);
  guest::store_u32(base, rect + 4, 0);
  guest::store_u32(base, rect + 8, width);
  guest::store_u32(base, rect + 12, height);
  rc.clear_params[0] = 1;
  rc.clear_params[1] = rect;
  rc.clear_params[2] = flags;
  ctx.r3 = device;
  ctx.r4 = flags;
  ctx.r5 = rect;
  ctx.r6 = colour;
  ctx.f1 = rc.clear_depth.get();
  ctx.r8 = rc.clear_stencil.get();
  sub_826F86D0(ctx, base);
}

// Resolve of the current target (flags 0: colour target 0, 0x14: the
// depth-stencil buffer) into a texture, no rectangle or point, level and slice
// 0, with the clear record's depth and stencil; `colour` holds its float
// colour. `sp` is the caller's open frame.
inline void resolve_with_record(PPCContext& ctx, uint8_t* base, uint32_t sp, uint32_t device,
                                uint32_t flags, uint32_t texture, uint32_t colour) {
  const auto& rc = engine::render_context(base, engine::kRenderContext);
  guest::set_stack_arg(base, sp, 9, rc.clear_stencil.get());
  guest::set_stack_arg(base, sp, 10, 0u);
  ctx.r3 = device;
  ctx.r4 = flags;
  ctx.r5 = 0;
  ctx.r6 = texture;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = colour;
  ctx.f1 = rc.clear_depth.get();
  sub_826F90B0(ctx, base);
}

// ---- Frame copy, frame accumulation and the two-texture effect ----

// Resolves the current render target (flags 0, whole target, level 0) into
// texture with the render context's clear values: its packed colour
// converted to floats, its depth and stencil.
void resolve_with_clear_values(PPCContext& ctx, uint8_t* base, uint32_t texture);

// The 320 x 180 effect surface and its size words.
constexpr uint32_t kEffectSurface = 0x8398499C;
constexpr uint32_t kEffectSurfaceWidth = 0x8343199C;
constexpr uint32_t kEffectSurfaceHeight = 0x834319A0;

}  // namespace velra::game::effect_passes
