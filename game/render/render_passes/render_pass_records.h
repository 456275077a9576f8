// Records of the volume slice pass and the compact off-screen target, and the
// tracked sampler-state step these passes use for every sampler state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/render_context.h"
#include "guest.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace velra::game::render_passes {

using guest::be;

// Image float minus one (the image's one and zero are engine::kImageOne and
// engine::kImageZero).
constexpr uint32_t kImageMinusOne = 0x8228B9B0;

// ---- Volume slice pass ----

// VolumeCamera (0x82E27EA0): the light camera whose frustum the slices fill.
struct VolumeCamera {
  be<uint32_t> words[4];     // +0
  be<float> first[3];        // +16 L1
  be<float> second[3];       // +28 L2
  be<float> floats[3];       // +40
  be<uint32_t> word52;       // +52
  be<float> float56;         // +56
  uint8_t pad60[4];          // +60 kept as it is by the copy
  be<float> matrix[16];      // +64 vertex constants 200-203 of the slices
  be<float> view[16];        // +128
  be<float> projection[16];  // +192
  be<float> float256;        // +256
  uint8_t pad260[12];
};
static_assert(offsetof(VolumeCamera, first) == 16);
static_assert(offsetof(VolumeCamera, second) == 28);
static_assert(offsetof(VolumeCamera, word52) == 52);
static_assert(offsetof(VolumeCamera, matrix) == 64);
static_assert(offsetof(VolumeCamera, view) == 128);
static_assert(offsetof(VolumeCamera, projection) == 192);
static_assert(offsetof(VolumeCamera, float256) == 256);
static_assert(sizeof(VolumeCamera) == 272);

constexpr uint32_t kVolumeCamera = 0x82E27EA0;

// One slice: four corners (x, y, z, w) top-left, top-right, bottom-right,
// bottom-left.
struct SliceQuad {
  be<float> corners[4][4];
};
static_assert(sizeof(SliceQuad) == 64);

// VolumePassBlock (0x834567D4) and its fields.
constexpr uint32_t kVolumePassBlock = 0x834567D4;
constexpr uint32_t kVolumeTexture = kVolumePassBlock;         // +0 texture pointer
constexpr uint32_t kFadeLength = kVolumePassBlock + 4;        // N frames
constexpr uint32_t kFadeCountdown = kVolumePassBlock + 8;     // frames left
constexpr uint32_t kSliceQuads = kVolumePassBlock + 12;       // 200 SliceQuads
constexpr uint32_t kFadeStart = kVolumePassBlock + 0x320C;    // colour A
constexpr uint32_t kDriftStep = kVolumePassBlock + 0x321C;    // per-frame drift step
constexpr uint32_t kFadeColour = kVolumePassBlock + 0x322C;   // current colour, pixel c30
constexpr uint32_t kSliceVector = kVolumePassBlock + 0x323C;  // vertex c204
constexpr uint32_t kVolumeSurface = kVolumePassBlock + 0x324C;
constexpr uint32_t kSampler2Texture = kVolumePassBlock + 0x3250;
constexpr uint32_t kSampler3Texture = kVolumePassBlock + 0x3254;
constexpr uint32_t kFadeEnd = kVolumePassBlock + 0x325C;  // colour B

// The texture object the pass's 480 x 240 texture is set up in.
constexpr uint32_t kVolumeTextureObject = 0x834567A0;
constexpr uint32_t kVolumeWidth = 480;
constexpr uint32_t kVolumeHeight = 240;

// Room of the quad array, and the count of quads to draw this frame.
constexpr uint32_t kSliceCapacity = 200;
constexpr uint32_t kSliceCount = 0x82B8CDAC;
static_assert(kSliceQuads + kSliceCapacity * sizeof(SliceQuad) == kFadeStart);

// Shaders of the pass: slices and composite quad.
constexpr uint32_t kSliceVertexShader = 0x83984E38;
constexpr uint32_t kCompositeVertexShader = 0x83984E3C;
constexpr uint32_t kSlicePixelShader = 0x83984E40;
constexpr uint32_t kCompositePixelShader = 0x83984E44;

// The global pause byte: while non-zero neither fade nor drift advance.
constexpr uint32_t kPauseByte = 0x833B74B1;

// ---- Compact off-screen target ----

// A 48-byte target that redirects drawing into surfaces of a texture's size
// and copies the colour result into the texture.
struct CompactOffscreenTarget {
  be<uint32_t> class_word;         // +0 not used by the target's routines
  be<uint32_t> texture;            // +4 destination texture
  be<uint32_t> width;              // +8
  be<uint32_t> height;             // +12
  be<uint32_t> depth_surface;      // +16 (0 = none)
  be<uint32_t> colour_surface;     // +20 (0 = none)
  be<uint32_t> saved_viewport[6];  // +24 X, Y, Width, Height, MinZ, MaxZ
};
static_assert(offsetof(CompactOffscreenTarget, depth_surface) == 16);
static_assert(offsetof(CompactOffscreenTarget, saved_viewport) == 24);
static_assert(sizeof(CompactOffscreenTarget) == 48);

// The render context's viewport (+16, six words).
constexpr uint32_t kContextViewport = engine::kRenderContext + 16;

// ---- Tracked sampler-state step ----

// Sampler state types beyond the addressing and filter types of the render
// helpers.
constexpr uint32_t kSamplerAddressW = 3;
constexpr uint32_t kSamplerState11 = 11;
constexpr uint32_t kSamplerState12 = 12;

// One sampler state under the render context's change rule (recorded while
// tracking; dropped altogether when the 84-entry list is full). Address U, V
// and W and the mip filter are written straight into the sampler's fetch
// constant with its dirty bit; the filters and types 11 and 12 go through
// the device's setters.
inline void set_tracked_sampler_state(PPCContext& ctx, uint8_t* base, uint32_t sampler,
                                      uint32_t type, uint32_t value) {
  using namespace render_helpers;
  const uint32_t device = gpu_device(base);
  if (type == kSamplerAddressU || type == kSamplerAddressV) {
    set_sampler_addressing(base, device, sampler, type, value);
    return;
  }
  if (type == kSamplerMagFilter || type == kSamplerMinFilter) {
    set_sampler_filter(ctx, base, sampler, type, value);
    return;
  }
  if (type == render_helpers::kSamplerMipFilter) {
    set_sampler_mip_filter(base, device, sampler, value);
    return;
  }
  if (!record_sampler_change(base, sampler, type)) return;
  if (type == kSamplerAddressW) {
    const uint32_t word = platform::d3d::fetch_constant_word0(device, sampler);
    constexpr uint32_t kShift = 16, kMask = 7u << kShift;
    guest::store_u32(base, word,
                     (guest::load_u32(base, word) & ~kMask) | ((value << kShift) & kMask));
    auto& record = platform::d3d::device_record(base, device);
    record.dirty_mask |= platform::d3d::sampler_dirty_bit(sampler);
    return;
  }
  ctx.r3 = device;
  ctx.r4 = sampler;
  ctx.r5 = value;
  if (type == kSamplerState11) {
    sub_82702830(ctx, base);
  } else if (type == kSamplerState12) {
    sub_827026A8(ctx, base);
  }
}

// One sampler state through the render context's sampler-state routine,
// which applies it with the device's setter of that type.
inline void set_context_sampler_state(PPCContext& ctx, uint8_t* base, uint32_t sampler,
                                      uint32_t type, uint32_t value) {
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = sampler;
  ctx.r5 = 4 * (type - 1);
  ctx.r6 = value;
  sub_8273C998(ctx, base);
}

}  // namespace velra::game::render_passes
