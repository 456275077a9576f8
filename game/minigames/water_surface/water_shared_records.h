// The water records that the surface placement and the wave producers work
// on: the surface records and the drawn grid's mesh record of the water
// block, the wave sources and their parameter records, the header words they
// read and the water's own random generator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "minigames/watercraft_race/race_records.h"

namespace velra::game::water {

using guest::be;
using watercraft::RaceVec4;

// One simulated surface (160 bytes, surface k at kSurfaces + 160 * k).
struct WaterSurface {
  be<int32_t> index;            // +0
  be<int32_t> racer;            // +4: racer followed, -1 = own centre
  be<uint32_t> buffers[2];      // +8: height buffers 0 and 1
  be<int32_t> word_16;          // +16
  be<int32_t> word_20;          // +20
  uint8_t unused_24[4];         // +24
  be<int32_t> columns;          // +28: row stride, 256
  be<int32_t> rows;             // +32: 256
  be<int32_t> column_mask;      // +36
  be<int32_t> row_mask;         // +40
  be<float> rest_level;         // +44
  be<float> float_48[2];        // +48
  be<int32_t> vertex_count[2];  // +56
  be<int32_t> origin_column;    // +64: lattice column of the first vertex (even)
  be<int32_t> origin_row;       // +68
  be<int32_t> buffer_column;    // +72: buffer column of the first vertex
  be<int32_t> buffer_row;       // +76
  be<int32_t> previous[4];      // +80: last frame's +72, +76, +64, +68
  be<float> low_x;              // +96
  be<float> low_z;              // +100
  be<float> high_x;             // +104
  be<float> high_z;             // +108
  RaceVec4 own_centre;          // +112
  RaceVec4 frame_centre;        // +128
  be<uint32_t> step_count;      // +144
  uint8_t unused_148[12];
};
static_assert(sizeof(WaterSurface) == 160 && offsetof(WaterSurface, origin_column) == 64 &&
              offsetof(WaterSurface, previous) == 80 && offsetof(WaterSurface, low_x) == 96 &&
              offsetof(WaterSurface, own_centre) == 112 &&
              offsetof(WaterSurface, frame_centre) == 128);

// The drawn central grid's mesh record (200 bytes at kMesh); the placement
// uses its first 60 bytes.
struct WaterMesh {
  be<uint32_t> start_index;        // +0
  be<uint32_t> primitive_count;    // +4
  be<int32_t> buffer;              // +8: vertex buffer in use g
  be<float> column_spacing;        // +12
  be<float> row_spacing;           // +16
  be<int32_t> origin_column;       // +20
  be<int32_t> origin_row;          // +24
  be<float> surface_origin[2][2];  // +28: (x, z) of the drawn surface for buffer g
  be<float> grid_origin[2][2];     // +44: (x, z) of the drawn grid for buffer g
  uint8_t rest[140];               // +60
};
static_assert(sizeof(WaterMesh) == 200 && offsetof(WaterMesh, surface_origin) == 28 &&
              offsetof(WaterMesh, grid_origin) == 44);

// A travelling wave front (124 bytes).
struct WaveSource {
  be<int32_t> slot;           // +0: -1 = unused
  be<int32_t> phase;          // +4: 3 = finished
  be<float> strength;         // +8
  be<float> envelope;         // +12
  be<float> progress;         // +16
  be<int32_t> timer;          // +20: ticks left
  be<int32_t> duration;       // +24
  be<float> presence[4];      // +28
  be<uint32_t> params;        // +44: its `WaveParams`
  be<int32_t> crest_count;    // +48
  be<float> crest[2];         // +52
  be<float> travel[2];        // +60
  be<float> direction[2];     // +68
  be<float> crest_length;     // +76
  be<float> half_wavelength;  // +80
  be<float> start[2];         // +84
  be<float> end[2];           // +92
  uint8_t unused_100[8];
  be<float> drawn[2];     // +108
  be<float> position[2];  // +116
};
static_assert(sizeof(WaveSource) == 124 && offsetof(WaveSource, timer) == 20 &&
              offsetof(WaveSource, params) == 44 && offsetof(WaveSource, position) == 116);

// What a restart copies into a source (40 bytes).
struct WaveParams {
  be<int32_t> count;       // +0: a course group's source count
  be<float> speed;         // +4
  be<float> crest_length;  // +8
  be<float> lowest;        // +12: strength range
  be<float> highest;       // +16
  be<float> wavelength;    // +20
  be<float> start[2];      // +24: (x, z)
  be<float> end[2];        // +32
};
static_assert(sizeof(WaveParams) == 40 && offsetof(WaveParams, start) == 24 &&
              offsetof(WaveParams, end) == 32);

constexpr uint32_t kWaveSourceSize = sizeof(WaveSource);

constexpr uint32_t kPauseByte = 0x833B74B1;        // u8, non-zero while the game is paused
constexpr uint32_t kCrowdingWeights = 0x834F0E74;  // f32 per racer
constexpr uint32_t kCourseIndex = 0x834F7EB4;      // header +12
constexpr uint32_t kDrawnSurface = 0x834F7EBC;     // header +20
constexpr uint32_t kTicksPerUpdate = 0x834F7EC8;   // header +32
constexpr uint32_t kSurfaces = 0x834F7ED0;
constexpr uint32_t kMesh = 0x838FA850;
constexpr uint32_t kWaterRandom = 0x83CAA2E8;  // the water's `MtRandom`
constexpr uint32_t kCourseTable = 0x82B48D40;  // 20-byte rows of the game image

inline bool paused(const uint8_t* base) { return guest::load_u8(base, kPauseByte) != 0; }
inline WaterSurface& surface(uint8_t* base, uint32_t address) {
  return guest::at<WaterSurface>(base, address);
}

}  // namespace velra::game::water
