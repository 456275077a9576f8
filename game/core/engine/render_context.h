// The engine's render context (0x83DC4EE8) and the records around it: the
// render-state table of the image, the render-target record with its embedded
// EDRAM surface object, and the CPU and GPU frame-timestamp records.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "velra_pch.h"

namespace velra::game::engine {

using guest::be;
using guest::Global;

using guest::r32;
struct RenderContext {
  be<uint32_t> release_head;      // +0 first word of the deferred-release list
  be<uint32_t> release_sentinel;  // +4 sentinel node (12 bytes: next, previous, resource)
  be<uint32_t> release_count;     // +8
  be<uint32_t> initialised;       // +12 1 after graphics initialisation
  be<uint32_t> word16;
  be<uint32_t> word20;
  be<uint32_t> width;   // +24
  be<uint32_t> height;  // +28
  be<float> zero;       // +32
  be<float> one;        // +36
  uint8_t pad40[4];
  be<uint32_t> edram_tiles;     // +44 counter A, EDRAM tiles of 5,120 bytes
  be<uint32_t> edram_depth;     // +48 counter B, blocks of 32 x 16 depth samples
  be<uint32_t> surface_anchor;  // +52
  be<uint32_t> surface_first;   // +56 first registered surface object
  be<uint32_t> surface_last;    // +60 last node (the anchor while empty)
  uint8_t reset_request;        // +64
  uint8_t pad65[3];
  be<uint32_t> state_block;  // +68
  be<uint32_t> device;       // +72 GpuDevice
  uint8_t tracking;          // +76
  uint8_t pad77[3];
  be<uint32_t> state_changes[87];       // +80
  be<uint32_t> state_change_count;      // +428
  be<uint32_t> sampler_defaults[20];    // +432
  be<uint32_t> sampler_changes[84][2];  // +512 {sampler, state type}
  be<uint32_t> sampler_change_count;    // +1184
  uint8_t video_mode[48];               // +1188
  be<uint32_t> clear_params[3];         // +1236
  be<uint32_t> clear_colour;            // +1248
  be<float> clear_depth;                // +1252
  be<uint32_t> clear_stencil;           // +1256
  be<uint32_t> cpu_times;               // +1260
  be<uint32_t> gpu_times;               // +1264
  be<uint32_t> front_buffers[2];        // +1268
  be<uint32_t> front_index;             // +1276
  be<uint32_t> current_target;          // +1280
  be<uint32_t> clear_on_resolve;        // +1284
};
static_assert(offsetof(RenderContext, edram_tiles) == 44);
static_assert(offsetof(RenderContext, surface_anchor) == 52);
static_assert(offsetof(RenderContext, reset_request) == 64);
static_assert(offsetof(RenderContext, device) == 72);
static_assert(offsetof(RenderContext, tracking) == 76);
static_assert(offsetof(RenderContext, state_change_count) == 428);
static_assert(offsetof(RenderContext, sampler_defaults) == 432);
static_assert(offsetof(RenderContext, sampler_changes) == 512);
static_assert(offsetof(RenderContext, sampler_change_count) == 1184);
static_assert(offsetof(RenderContext, video_mode) == 1188);
static_assert(offsetof(RenderContext, clear_params) == 1236);
static_assert(offsetof(RenderContext, clear_colour) == 1248);
static_assert(offsetof(RenderContext, cpu_times) == 1260);
static_assert(offsetof(RenderContext, current_target) == 1280);
static_assert(sizeof(RenderContext) == 1288);

// One entry of the render-state table 0x82E54B28 (87 entries, image data).
struct RenderStateEntry {
  be<uint32_t> state;  // render-state number 40 + 4 x index
  be<uint32_t> default_value;
  be<uint32_t> status;  // 0 never tracked, 1 tracked, 2 recorded
};
static_assert(sizeof(RenderStateEntry) == 12);

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kRenderStateTable = 0x82E54B28;
constexpr uint32_t kRenderStateCount = 87;
constexpr uint32_t kSamplerCount = 20;
constexpr uint32_t kSamplerTypes = 20;
constexpr uint32_t kSamplerChangeCapacity = 84;

constexpr uint32_t kStatusUntracked = 0;
constexpr uint32_t kStatusTracked = 1;
constexpr uint32_t kStatusRecorded = 2;

constexpr Global<be<uint32_t>> kOverrideSurface{0x8398A404};
constexpr Global<be<uint32_t>> kOverrideWord{0x8398A408};
constexpr Global<be<uint32_t>> kDeviceCallbackWord{0x8398A40C};
constexpr Global<be<uint32_t>> kPresentFrameCounter{0x8398A410};

constexpr uint32_t kMainTarget = 0x83DC5C00;
constexpr uint32_t kCpuTimes = 0x83DC53F0;
constexpr uint32_t kGpuTimes = 0x83DC57F8;
constexpr Global<be<uint32_t>> kCreatedDevice{0x83DC8700};
constexpr Global<be<uint32_t>> kTilingMode{0x83DC5D30};
constexpr Global<be<uint32_t>> kFenceSlots0{0x83DC5D34};
constexpr Global<be<uint32_t>> kFenceSlotIndex{0x83DC5D3C};

// Image constants the engine copies into its records.
constexpr uint32_t kImageOne = 0x82063DE0;
constexpr uint32_t kImageZero = 0x823E9434;

// ---- Presentation parameters (0x83DC8680) ----

// The record the device is created from, read by code of many areas as the
// display size.
constexpr uint32_t kPresentParams = 0x83DC8680;

struct PresentParams {
  be<uint32_t> width;          // +0
  be<uint32_t> height;         // +4
  be<uint32_t> colour_format;  // +8 format of the tile surfaces
  be<uint32_t> word12;
  be<uint32_t> multisample;  // +16
  be<uint32_t> word20;
  be<uint32_t> word24;
  be<uint32_t> word28;
  be<uint32_t> word32;
  be<uint32_t> mode_bit0;     // +36 bit 0 of the mode word
  be<uint32_t> depth_format;  // +40
  be<uint32_t> flags;         // +44
  be<uint32_t> word48;
  be<uint32_t> word52;
  be<uint32_t> inverted_bit0;  // +56 bit 0 of the inverted mode word
  be<uint32_t> inverted_bit1;  // +60 bit 1 of the inverted mode word
  be<uint32_t> front_format;   // +64
  be<uint32_t> reserved[14];   // +68
  be<uint32_t> mode;           // +124
};
static_assert(offsetof(PresentParams, height) == 4);
static_assert(offsetof(PresentParams, colour_format) == 8);
static_assert(offsetof(PresentParams, multisample) == 16);
static_assert(offsetof(PresentParams, mode_bit0) == 36);
static_assert(offsetof(PresentParams, depth_format) == 40);
static_assert(offsetof(PresentParams, inverted_bit0) == 56);
static_assert(offsetof(PresentParams, front_format) == 64);
static_assert(offsetof(PresentParams, mode) == 124);
static_assert(sizeof(PresentParams) == 128);

inline PresentParams& present_params(uint8_t* base) {
  return guest::at<PresentParams>(base, kPresentParams);
}

// ---- Packed colours ----

// The image's unpack vectors (four floats each) that turn the channel floats
// of a packed colour into colour values.
constexpr uint32_t kUnpackScale = 0x823E7CE0;
constexpr uint32_t kUnpackAddend = 0x823E7CD0;

// Whether the unpack vectors are taken as stored or with denormals flushed
// (the vector form of the conversion).
enum class UnpackVectors { kAsStored, kFlushed };

// Packed A R G B colour to the four floats R, G, B, A at out (16 bytes): each
// byte is placed in the low bits of 1.0 and mapped by scale x value + addend
// with the image's unpack vectors; results are flushed.
inline void packed_colour_to_floats(uint8_t* base, uint32_t packed, uint32_t out,
                                    UnpackVectors vectors = UnpackVectors::kAsStored) {
  const uint32_t channels[4] = {(packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF,
                                packed >> 24};
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const float c = std::bit_cast<float>(0x3F800000u | channels[lane]);
    float scale = guest::load_f32(base, kUnpackScale + 4 * lane);
    float addend = guest::load_f32(base, kUnpackAddend + 4 * lane);
    if (vectors == UnpackVectors::kFlushed) {
      scale = guest::flush_denormal(scale);
      addend = guest::flush_denormal(addend);
    }
    guest::store_f32(base, out + 4 * lane, guest::flush_denormal(guest::fma(c, scale, addend)));
  }
}

// EDRAM surface object: the colour half (+8 .. +24) belongs to the base
// class, the depth half (+32 .. +48) to the render-target record's class.
struct EdramSurfaceObject {
  be<uint32_t> vtable;              // slot 0 create, 2 release, 3 set parameters
  be<uint32_t> link;                // +4 next registered object
  be<uint32_t> colour_width;        // +8
  be<uint32_t> colour_height;       // +12
  be<uint32_t> colour_format;       // +16
  be<uint32_t> colour_multisample;  // +20 (0xFFFF: the presentation parameters' type)
  be<uint32_t> colour_surface;      // +24
  be<uint32_t> advances;            // +28 non-zero: creation moves the EDRAM counters
  be<uint32_t> depth_width;         // +32
  be<uint32_t> depth_height;        // +36
  be<uint32_t> depth_format;        // +40
  be<uint32_t> depth_multisample;   // +44
  be<uint32_t> depth_surface;       // +48
};
static_assert(sizeof(EdramSurfaceObject) == 52);

struct RenderTargetRecord {
  be<uint32_t> vtable;  // +0
  uint8_t pad4[12];
  be<uint32_t> mode;    // +16
  be<uint32_t> toggle;  // +20
  be<uint32_t> word24;
  be<uint32_t> word28;
  uint8_t pad32[128];
  be<uint32_t> word160;       // +160
  be<uint32_t> word164;       // +164
  be<uint32_t> packed_clear;  // +168
  uint8_t pad172[4];
  be<float> clear_colour[4];    // +176
  be<float> clear_depth;        // +192
  be<uint32_t> clear_stencil;   // +196
  be<uint32_t> multisample;     // +200
  be<uint32_t> tiling;          // +204
  be<uint32_t> tile_width;      // +208
  be<uint32_t> tile_height;     // +212
  be<uint32_t> width;           // +216
  be<uint32_t> height;          // +220
  be<uint32_t> colour_format;   // +224
  be<uint32_t> depth_format;    // +228
  EdramSurfaceObject surfaces;  // +232
  be<uint32_t> list[3];         // +284
};
static_assert(offsetof(RenderTargetRecord, clear_colour) == 176);
static_assert(offsetof(RenderTargetRecord, tiling) == 204);
static_assert(offsetof(RenderTargetRecord, colour_format) == 224);
static_assert(offsetof(RenderTargetRecord, surfaces) == 232);
static_assert(offsetof(RenderTargetRecord, surfaces) +
                  offsetof(EdramSurfaceObject, colour_surface) ==
              256);
static_assert(offsetof(RenderTargetRecord, surfaces) +
                  offsetof(EdramSurfaceObject, depth_surface) ==
              280);
static_assert(offsetof(RenderTargetRecord, list) == 284);
static_assert(sizeof(RenderTargetRecord) == 296);

struct FrameTimestampRecord {
  be<uint64_t> count;
  be<uint64_t> start[64];
  be<uint64_t> end[64];
};
static_assert(offsetof(FrameTimestampRecord, start) == 8);
static_assert(offsetof(FrameTimestampRecord, end) == 520);
static_assert(sizeof(FrameTimestampRecord) == 1032);

// The sampler change rule of a tracking context: while tracking, a change is
// recorded as {sampler, state type}; with the list full it is dropped and must
// not be applied either. True when the change is to be applied.
inline bool record_sampler_change(RenderContext& context, uint32_t sampler, uint32_t type) {
  if (context.tracking == 0) return true;
  const uint32_t count = context.sampler_change_count;
  if (count >= kSamplerChangeCapacity) return false;
  context.sampler_changes[count][0] = sampler;
  context.sampler_changes[count][1] = type;
  context.sampler_change_count = count + 1;
  return true;
}

inline RenderContext& render_context(uint8_t* base, uint32_t address) {
  return guest::at<RenderContext>(base, address);
}

using guest::call_virtual;

}  // namespace velra::game::engine
