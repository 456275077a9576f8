// Globals and helpers the screen effects and optional render passes share:
// the pass-request word, the shared effect shaders, the depth-of-field
// resources that many passes read, the display size, the camera block and the
// clear record of the render context.
#pragma once

#include <array>
#include <cstdint>

#include "core/engine/render_context.h"
#include "guest.h"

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

// ---- Frame copy, frame accumulation and the two-texture effect ----

// Sampler state type of the mip filter (bits 23-24 of fetch word 3), set by
// direct write into the sampler's fetch constant under the render context's
// sampler change rule: dropped while tracking with a full change list, else
// recorded and applied with the sampler's dirty bit.
constexpr uint32_t kSamplerMipFilter = 7;
void set_sampler_mip_filter(uint8_t* base, uint32_t device, uint32_t sampler, uint32_t value);

// Resolves the current render target (flags 0, whole target, level 0) into
// texture with the render context's clear values: its packed colour
// converted to floats, its depth and stencil.
void resolve_with_clear_values(PPCContext& ctx, uint8_t* base, uint32_t texture);

// The 320 x 180 effect surface and its size words.
constexpr uint32_t kEffectSurface = 0x8398499C;
constexpr uint32_t kEffectSurfaceWidth = 0x8343199C;
constexpr uint32_t kEffectSurfaceHeight = 0x834319A0;

}  // namespace velra::game::effect_passes
