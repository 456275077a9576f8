// The parts of the water block that the wave update and the water queries
// read: where the surfaces and the wave-source lists lie, the header words and
// the scattered globals. The names and layout are those of the water's own
// records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::water {

using guest::be;
using guest::Global;

constexpr uint32_t kLatticeMask = 255;  // wrap mask of rows and columns
constexpr uint32_t kBufferVertices = 256 * 256 + 1;
constexpr uint32_t kBufferBytes = 8 * kBufferVertices;       // 0x80008
constexpr uint32_t kSurfaceBufferStride = 2 * kBufferBytes;  // 0x100010
constexpr uint32_t kCourseSlots = 120;                       // list A
constexpr uint32_t kCourseGroups = 25;                       // emitters of list A
constexpr uint32_t kBowSlots = 80;                           // list B
constexpr uint32_t kWakeSlotsPerRacer = 20;                  // list C, per racer
constexpr uint32_t kSourceBytes = 124;

// One vertex of a height buffer.
struct WaterVertex {
  be<float> height;
  be<float> second;  // second value of the simulation
};
static_assert(sizeof(WaterVertex) == 8);

struct WaterVec4 {
  be<float> x, y, z, w;
};
static_assert(sizeof(WaterVec4) == 16);

// One simulated surface, 160 bytes; surface k at 0x834F7ED0 + 160 * k.
struct WaterSurface {
  be<int32_t> index;           // +0: k
  be<int32_t> racer;           // +4: racer followed, -1 = stays at its own centre
  be<uint32_t> buffer[2];      // +8, +12: guest addresses of height buffers 0 and 1
  be<int32_t> zero_16;         // +16
  be<int32_t> zero_20;         // +20
  uint8_t unused_24[4];        // +24
  be<int32_t> row_stride;      // +28: 256
  be<int32_t> row_count;       // +32: 256
  be<int32_t> column_mask;     // +36: 255
  be<int32_t> row_mask;        // +40: 255
  be<float> rest_level;        // +44: copy of the header's rest level
  be<float> scale[2];          // +48, +52
  be<int32_t> vertices[2];     // +56, +60
  be<int32_t> lattice_column;  // +64
  be<int32_t> lattice_row;     // +68
  be<int32_t> buffer_column;   // +72
  be<int32_t> buffer_row;      // +76
  be<int32_t> previous[4];     // +80..+92
  be<float> low_x, low_z;      // +96, +100
  be<float> high_x, high_z;    // +104, +108
  WaterVec4 own_centre;        // +112
  WaterVec4 centre;            // +128
  be<uint32_t> step_count;     // +144
  uint8_t unused_148[12];      // +148
};
static_assert(sizeof(WaterSurface) == 160);
static_assert(offsetof(WaterSurface, rest_level) == 44 && offsetof(WaterSurface, low_x) == 96 &&
              offsetof(WaterSurface, high_z) == 108);

constexpr uint32_t kUpdateWord = 0x834F0E84;
constexpr uint32_t kCourseSources = 0x834F0E88;
constexpr uint32_t kBowProducers = 0x834F48A8;
constexpr uint32_t kBowSources = 0x834F55A8;
constexpr uint32_t kEmitters = 0x834F7C68;
constexpr uint32_t kWakeProducers = 0x834F7D98;
constexpr uint32_t kWaterHeader = 0x834F7EA8;
constexpr uint32_t kSurfaces = 0x834F7ED0;
constexpr uint32_t kWakeSources = 0x834F8150;
constexpr uint32_t kHeightBuffers = 0x834FA810;

// Header words: the emitters in use (+16) and the ticks each wave update
// takes off every timer (+32).
constexpr Global<be<int32_t>> kEmitterCount{kWaterHeader + 16};
constexpr Global<be<int32_t>> kTicksPerUpdate{kWaterHeader + 32};

constexpr Global<uint8_t> kWaterPause{0x833B74B1};  // non-zero while the game is paused
constexpr Global<be<float>> kFrameStepFactor{0x833B84CC};
constexpr Global<uint8_t> kWaterReady{0x8342D1FA};  // set by the set-up, cleared by the race
constexpr uint32_t kWaterRandom = 0x83CAA2E8;       // the water's own MT19937 generator

// Float constants of the game image that the water shares.
constexpr uint32_t kImageZero = 0x823E9434;
constexpr uint32_t kImageOne = 0x82063DE0;

constexpr uint32_t surface_address(uint32_t k) { return kSurfaces + 160 * k; }
inline WaterSurface& water_surface(uint8_t* base, uint32_t k) {
  return guest::at<WaterSurface>(base, surface_address(k));
}
// Height buffer b (0 or 1) of surface k, where the set-up places it.
constexpr uint32_t height_buffer_address(uint32_t k, uint32_t b) {
  return kHeightBuffers + kSurfaceBufferStride * k + kBufferBytes * b;
}

}  // namespace velra::game::water
