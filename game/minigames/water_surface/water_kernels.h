// The parts of the water's records that the wave kernels, the source
// stamping and the upload of the drawn surface work on: the header's buffer
// index and drawn surface, the surface records with their two height
// buffers, the drawn grid's mesh record, the two outer rings and the fields
// of a wave source that the stamping reads. The records live at fixed guest
// addresses for the whole game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::water {

using guest::be;
using guest::Global;

constexpr uint32_t kLatticeSize = 256;                          // rows and columns
constexpr uint32_t kLatticeMask = 255;                          // wrap mask of both
constexpr uint32_t kVertexCount = kLatticeSize * kLatticeSize;  // 65,536
constexpr uint32_t kRowBytes = 8 * kLatticeSize;                // one buffer row

// One vertex of a height buffer.
struct WaterVertex {
  be<float> height;
  be<float> second;  // second value of the simulation: the vertex's rate
};
static_assert(sizeof(WaterVertex) == 8);

// Header, 10 words at 0x834F7EA8 (the fields used here).
struct WaterHeader {
  be<int32_t> buffer_index;  // +0: buffer the current frame's step writes, 0 or 1
  uint8_t unused_4[16];
  be<int32_t> drawn_surface;  // +20: surface uploaded for drawing
  uint8_t unused_24[16];
};
static_assert(sizeof(WaterHeader) == 40 && offsetof(WaterHeader, drawn_surface) == 20);

// One simulated surface, 160 bytes; surface k at 0x834F7ED0 + 160 * k.
struct WaterSurface {
  be<int32_t> index;       // +0: k
  be<int32_t> racer;       // +4
  be<uint32_t> buffer[2];  // +8, +12: guest addresses of height buffers 0 and 1
  uint8_t unused_16[12];
  be<int32_t> row_stride;   // +28: 256
  be<int32_t> row_count;    // +32: 256
  be<int32_t> column_mask;  // +36: 255
  be<int32_t> row_mask;     // +40: 255
  be<float> rest_level;     // +44
  uint8_t unused_48[8];
  be<int32_t> vertices[2];     // +56, +60: 65,536, the spare vertex not counted
  be<int32_t> lattice_column;  // +64: lattice column of the first vertex
  be<int32_t> lattice_row;     // +68: lattice row of the first vertex
  be<int32_t> buffer_column;   // +72
  be<int32_t> buffer_row;      // +76
  be<int32_t> previous[4];     // +80..+92: last frame's +72, +76, +64, +68
  be<float> low_x, low_z;      // +96, +100
  be<float> high_x, high_z;    // +104, +108
  uint8_t centres[32];         // +112, +128
  be<uint32_t> step_count;     // +144: kernel steps since the set-up
  uint8_t unused_148[12];
};
static_assert(sizeof(WaterSurface) == 160);
static_assert(offsetof(WaterSurface, rest_level) == 44 && offsetof(WaterSurface, vertices) == 56 &&
              offsetof(WaterSurface, lattice_column) == 64 &&
              offsetof(WaterSurface, previous) == 80 && offsetof(WaterSurface, low_x) == 96 &&
              offsetof(WaterSurface, step_count) == 144);

constexpr uint32_t kWaterHeader = 0x834F7EA8;
constexpr uint32_t kSurfaces = 0x834F7ED0;
constexpr uint32_t kSurfaceBytes = 160;

constexpr Global<uint8_t> kWaterPause{0x833B74B1};  // non-zero while the game is paused
constexpr Global<be<float>> kFrameStepFactor{0x833B84CC};
constexpr uint32_t kImageZero = 0x823E9434;
constexpr uint32_t kImageOne = 0x82063DE0;

inline WaterHeader& water_header(uint8_t* base) {
  return guest::at<WaterHeader>(base, kWaterHeader);
}
constexpr uint32_t surface_address(uint32_t k) { return kSurfaces + kSurfaceBytes * k; }

// The buffer the current step writes and the one it reads, by the header's
// buffer index; the index is only ever 0 or 1, its low bit chooses.
inline uint32_t step_buffer(uint8_t* base, const WaterSurface& s) {
  return s.buffer[water_header(base).buffer_index.get() & 1].get();
}
inline uint32_t previous_buffer(uint8_t* base, const WaterSurface& s) {
  return s.buffer[(water_header(base).buffer_index.get() + 1) & 1].get();
}

// ---- Wave sources (the fields the stamping reads and its presence words) ----

// One travelling wave front, 124 bytes.
struct WaveSource {
  be<int32_t> slot;    // +0: negative: slot not in use
  be<int32_t> phase;   // +4: 3 = finished
  be<float> strength;  // +8
  be<float> envelope;  // +12
  uint8_t unused_16[12];
  be<float> presence[4];    // +28..+40: per surface
  be<uint32_t> params;      // +44
  be<int32_t> crest_count;  // +48
  be<float> crest[2];       // +52, +56: crest vector
  be<float> travel[2];      // +60, +64: travel vector
  be<float> direction[2];   // +68, +72
  be<float> crest_length;   // +76
  uint8_t unused_80[28];
  be<float> drawn[2];     // +108, +112: base point of the stamped crest line
  be<float> position[2];  // +116, +120
};
static_assert(sizeof(WaveSource) == 124);
static_assert(offsetof(WaveSource, presence) == 28 && offsetof(WaveSource, crest_count) == 48 &&
              offsetof(WaveSource, travel) == 60 && offsetof(WaveSource, crest_length) == 76 &&
              offsetof(WaveSource, drawn) == 108);

constexpr int32_t kFinished = 3;
constexpr uint32_t kSourceBytes = 124;
constexpr uint32_t kCourseSources = 0x834F0E88;  // list A, 120 records
constexpr uint32_t kBowSources = 0x834F55A8;     // list B, 80 records
constexpr uint32_t kWakeSources = 0x834F8150;    // list C, four groups of 20

// ---- The drawn grid and its rings (the fields the upload uses) ----

// GPU mesh record of the drawn central grid, 200 bytes at 0x838FA850.
struct WaterMesh {
  uint8_t unused_0[8];
  be<uint32_t> vertex_buffer;      // +8: vertex buffer in use g, 0 or 1
  be<float> cell_width;            // +12
  be<float> row_spacing;           // +16
  be<int32_t> lattice_column;      // +20: of the drawn surface's first vertex
  be<int32_t> lattice_row;         // +24
  be<float> surface_origin[2][2];  // +28 + 8g: world x, z of the drawn surface's first vertex
  be<float> grid_origin[2][2];     // +44 + 8g
  be<uint32_t> vertex_header_address[2];  // +60 + 4g
  uint8_t unused_68[104];
  be<uint32_t> vertex_bytes;  // +172: 929,296
  uint8_t unused_176[24];
};
static_assert(sizeof(WaterMesh) == 200);
static_assert(offsetof(WaterMesh, surface_origin) == 28 &&
              offsetof(WaterMesh, vertex_header_address) == 60 &&
              offsetof(WaterMesh, vertex_bytes) == 172);

// Outer ring record, 132 bytes; ring k at 0x838FA918 + 132 * k.
struct WaterRing {
  be<int32_t> index;             // +0: k, -1 = not drawn
  be<float> offset_x, offset_z;  // +4, +8: written by the upload
  be<float> cell_size;           // +12
  be<float> row_spacing;         // +16
  be<float> height;              // +20
  be<int32_t> band;              // +24: 16 for ring 0, 20 for ring 1
  uint8_t unused_28[104];
};
static_assert(sizeof(WaterRing) == 132 && offsetof(WaterRing, band) == 24);

constexpr uint32_t kWaterMesh = 0x838FA850;
constexpr uint32_t kWaterRings = 0x838FA918;
constexpr uint32_t ring_address(uint32_t k) { return kWaterRings + 132 * k; }

// The surface uploaded for drawing, taken modulo 4.
inline uint32_t drawn_surface(uint8_t* base) {
  return static_cast<uint32_t>(water_header(base).drawn_surface.get()) & 3u;
}

}  // namespace velra::game::water
