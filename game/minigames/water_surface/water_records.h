// Records of the watercraft race's water: one contiguous block from
// 0x834F0E74 to 0x838FAA20 (the crowding weights, the three wave-source lists
// with their producers and emitters, the header, the four surfaces, their
// height buffers and the GPU mesh and ring records) plus a few scattered
// globals. The water task (main thread) and the four water workers share it
// without a lock: a frame's step writes the buffer named by the header's
// buffer index, every reader outside the step reads the other one.
//
// The wave-source records (sources, parameters, emitters, producers) have
// their own header; here their regions are only sized so that the block's
// layout is pinned.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "minigames/watercraft_race/race_records.h"

namespace velra::game::water {

using guest::be;
using guest::Global;
using watercraft::RaceVec4;

constexpr uint32_t kSurfaceCount = 4;
constexpr uint32_t kWaterRacers =
    watercraft::kRacerCount;            // each with a bow-wave and a wake producer
constexpr uint32_t kLatticeSize = 256;  // rows and columns
constexpr uint32_t kLatticeMask = 255;  // wrap mask of both
constexpr uint32_t kVertexCount = kLatticeSize * kLatticeSize;  // 65,536
constexpr uint32_t kBufferVertices = kVertexCount + 1;          // with the spare vertex
constexpr uint32_t kBufferBytes = 8 * kBufferVertices;          // 0x80008
constexpr uint32_t kSurfaceBufferStride = 2 * kBufferBytes;     // 0x100010
constexpr uint32_t kCourseSlots = 120;                          // list A
constexpr uint32_t kCourseGroups = 25;                          // emitters of list A
constexpr uint32_t kBowSlots = 80;                              // list B
constexpr uint32_t kWakeSlotsPerRacer = 20;                     // list C, per racer
constexpr uint32_t kSourceBytes = 124;                          // one wave source
constexpr uint32_t kParamsBytes = 40;                           // one wave parameter record
constexpr uint32_t kRingCount = 2;                              // outer rings round the grid

// Header, 10 words at 0x834F7EA8.
struct WaterHeader {
  be<int32_t> buffer_index;      // +0: buffer the current frame's step writes, 0 or 1
  be<int32_t> substep_parity;    // +4: flipped by each extra sub-step
  be<int32_t> unused_8;          // +8: cleared by the set-up
  be<int32_t> course;            // +12: row of the course table (written by the race)
  be<int32_t> emitter_count;     // +16: course groups in use, at most 25
  be<int32_t> drawn_surface;     // +20: surface uploaded for drawing (written by the race)
  be<int32_t> steps;             // +24: simulation steps of this frame
  be<int32_t> requested_steps;   // +28: steps asked for the next frame, -1 = none
  be<int32_t> ticks_per_update;  // +32: subtracted from every source timer per update
  be<float> rest_level;          // +36: height of still water
};
static_assert(sizeof(WaterHeader) == 40);
static_assert(offsetof(WaterHeader, drawn_surface) == 20 &&
              offsetof(WaterHeader, requested_steps) == 28 &&
              offsetof(WaterHeader, rest_level) == 36);

// One vertex of a height buffer.
struct WaterVertex {
  be<float> height;
  be<float> second;  // second value of the simulation
};
static_assert(sizeof(WaterVertex) == 8);

// One simulated surface, 160 bytes; surface k at 0x834F7ED0 + 160 * k.
struct WaterSurface {
  be<int32_t> index;           // +0: k
  be<int32_t> racer;           // +4: racer followed, -1 = stays at its own centre
  be<uint32_t> buffer[2];      // +8, +12: guest addresses of height buffers 0 and 1
  be<int32_t> zero_16;         // +16: 0 after initialisation
  be<int32_t> zero_20;         // +20: 0 after initialisation
  uint8_t unused_24[4];        // +24
  be<int32_t> row_stride;      // +28: 256
  be<int32_t> row_count;       // +32: 256
  be<int32_t> column_mask;     // +36: 255
  be<int32_t> row_mask;        // +40: 255
  be<float> rest_level;        // +44: copy of the header's rest level
  be<float> scale[2];          // +48, +52: the float at 0x823EB940 after initialisation
  be<int32_t> vertices[2];     // +56, +60: 65,536, the spare vertex not counted
  be<int32_t> lattice_column;  // +64: lattice column of the first vertex (even)
  be<int32_t> lattice_row;     // +68: lattice row of the first vertex (even)
  be<int32_t> buffer_column;   // +72: +64 mod the row stride
  be<int32_t> buffer_row;      // +76: +68 mod the row count
  be<int32_t> previous[4];     // +80..+92: last frame's +72, +76, +64, +68
  be<float> low_x, low_z;      // +96, +100
  be<float> high_x, high_z;    // +104, +108
  RaceVec4 own_centre;         // +112: used while +4 is -1
  RaceVec4 centre;             // +128: centre used in this frame
  be<uint32_t> step_count;     // +144: kernel steps since the set-up
  uint8_t unused_148[12];      // +148
};
static_assert(sizeof(WaterSurface) == 160);
static_assert(offsetof(WaterSurface, rest_level) == 44 && offsetof(WaterSurface, low_x) == 96 &&
              offsetof(WaterSurface, own_centre) == 112 && offsetof(WaterSurface, centre) == 128 &&
              offsetof(WaterSurface, step_count) == 144);

// A vertex-buffer or index-buffer header of the platform, 32 bytes.
struct WaterBufferHeader {
  uint8_t bytes[32];
};
static_assert(sizeof(WaterBufferHeader) == 32);

// GPU mesh record of the drawn central grid, 200 bytes at 0x838FA850.
struct WaterMesh {
  be<uint32_t> start_index;        // +0
  be<uint32_t> primitive_count;    // +4: 115,918
  be<uint32_t> vertex_buffer;      // +8: vertex buffer in use g, 0 or 1
  be<float> cell_width;            // +12
  be<float> row_spacing;           // +16
  be<int32_t> lattice_column;      // +20: of the drawn surface's first vertex
  be<int32_t> lattice_row;         // +24
  be<float> surface_origin[2][2];  // +28 + 8g: world x, z of the drawn surface's first vertex
  be<float> grid_origin[2][2];     // +44 + 8g: world x, z of the central grid's first vertex
  be<uint32_t> vertex_header_address[2];  // +60 + 4g
  WaterBufferHeader vertex_header[2];     // +68, +100
  WaterBufferHeader index_header;         // +132
  be<uint32_t> index_header_address;      // +164
  be<uint32_t> word_168;                  // +168: 0x833B8DC0
  be<uint32_t> vertex_bytes;              // +172: 929,296
  be<uint32_t> index_bytes;               // +176: 231,840
  be<uint32_t> scratch_cursor;            // +180: allocation cursor in the GPU scratch area
  be<uint32_t> texture_frame;             // +184: the water's texture frame counter, 0 to 19
  be<uint32_t> mask_texture;              // +188: receives the half-resolution water mask
  be<uint32_t> settings_copy;             // +192: copy of the word at 0x833B89C0
  be<uint32_t> declaration;               // +196: the water's vertex declaration
};
static_assert(sizeof(WaterMesh) == 200);
static_assert(offsetof(WaterMesh, surface_origin) == 28 && offsetof(WaterMesh, grid_origin) == 44 &&
              offsetof(WaterMesh, vertex_header_address) == 60 &&
              offsetof(WaterMesh, index_header) == 132 &&
              offsetof(WaterMesh, scratch_cursor) == 180 &&
              offsetof(WaterMesh, texture_frame) == 184 && offsetof(WaterMesh, declaration) == 196);

// Outer ring record, 132 bytes; ring k at 0x838FA918 + 132 * k.
struct WaterRing {
  be<int32_t> index;                   // +0: k, -1 = not drawn
  be<float> offset_x, offset_z;        // +4, +8: written by the upload
  be<float> cell_size;                 // +12
  be<float> row_spacing;               // +16
  be<float> height;                    // +20
  be<int32_t> band;                    // +24: 16 for ring 0, 20 for ring 1
  be<int32_t> thirteen;                // +28: 13
  be<int32_t> width;                   // +32: 2 * band + 13 cells
  be<int32_t> vertex_count;            // +36
  be<int32_t> index_count;             // +40
  be<int32_t> start_index;             // +44
  be<int32_t> primitive_count;         // +48: index count - 2
  be<uint32_t> vertex_header_address;  // +52: address of +56
  WaterBufferHeader vertex_header;     // +56
  WaterBufferHeader index_header;      // +88
  be<uint32_t> index_header_address;   // +120: address of +88
  be<uint32_t> vertex_bytes;           // +124
  be<uint32_t> index_bytes;            // +128
};
static_assert(sizeof(WaterRing) == 132);
static_assert(offsetof(WaterRing, vertex_header_address) == 52 &&
              offsetof(WaterRing, index_header_address) == 120 &&
              offsetof(WaterRing, index_bytes) == 128);

// The whole block, 0x834F0E74 to 0x838FAA20.
struct WaterState {
  be<float> crowding[4];                                        // 0x834F0E74
  be<uint32_t> update_word;                                     // 0x834F0E84
  uint8_t course_sources[kCourseSlots * kSourceBytes];          // 0x834F0E88: list A
  uint8_t bow_producers[4 * 32];                                // 0x834F48A8
  uint8_t bow_params[kBowSlots * kParamsBytes];                 // 0x834F4928
  uint8_t bow_sources[kBowSlots * kSourceBytes];                // 0x834F55A8: list B
  uint8_t emitters[kCourseGroups * 12];                         // 0x834F7C68
  be<uint32_t> scratch_taken;                                   // 0x834F7D94
  uint8_t wake_producers[4 * 28];                               // 0x834F7D98
  uint8_t wake_params[4 * kParamsBytes];                        // 0x834F7E08
  WaterHeader header;                                           // 0x834F7EA8
  WaterSurface surfaces[kSurfaceCount];                         // 0x834F7ED0
  uint8_t wake_sources[4 * kWakeSlotsPerRacer * kSourceBytes];  // 0x834F8150: list C
  WaterVertex buffers[kSurfaceCount][2][kBufferVertices];       // 0x834FA810
  WaterMesh mesh;                                               // 0x838FA850
  WaterRing rings[kRingCount];                                  // 0x838FA918
};

constexpr uint32_t kWaterState = 0x834F0E74;
constexpr uint32_t kCrowdingWeights = 0x834F0E74;
constexpr uint32_t kUpdateWord = 0x834F0E84;
constexpr uint32_t kCourseSources = 0x834F0E88;
constexpr uint32_t kBowProducers = 0x834F48A8;
constexpr uint32_t kBowParams = 0x834F4928;
constexpr uint32_t kBowSources = 0x834F55A8;
constexpr uint32_t kEmitters = 0x834F7C68;
constexpr uint32_t kScratchTaken = 0x834F7D94;
constexpr uint32_t kWakeProducers = 0x834F7D98;
constexpr uint32_t kWakeParams = 0x834F7E08;
constexpr uint32_t kWaterHeader = 0x834F7EA8;
constexpr uint32_t kSurfaces = 0x834F7ED0;
constexpr uint32_t kWakeSources = 0x834F8150;
constexpr uint32_t kHeightBuffers = 0x834FA810;
constexpr uint32_t kWaterMesh = 0x838FA850;
constexpr uint32_t kWaterRings = 0x838FA918;
constexpr uint32_t kWaterStateEnd = 0x838FAA20;

static_assert(sizeof(WaterState) == kWaterStateEnd - kWaterState);
static_assert(offsetof(WaterState, course_sources) == kCourseSources - kWaterState);
static_assert(offsetof(WaterState, bow_producers) == kBowProducers - kWaterState);
static_assert(offsetof(WaterState, bow_params) == kBowParams - kWaterState);
static_assert(offsetof(WaterState, bow_sources) == kBowSources - kWaterState);
static_assert(offsetof(WaterState, emitters) == kEmitters - kWaterState);
static_assert(offsetof(WaterState, scratch_taken) == kScratchTaken - kWaterState);
static_assert(offsetof(WaterState, wake_producers) == kWakeProducers - kWaterState);
static_assert(offsetof(WaterState, wake_params) == kWakeParams - kWaterState);
static_assert(offsetof(WaterState, header) == kWaterHeader - kWaterState);
static_assert(offsetof(WaterState, surfaces) == kSurfaces - kWaterState);
static_assert(offsetof(WaterState, wake_sources) == kWakeSources - kWaterState);
static_assert(offsetof(WaterState, buffers) == kHeightBuffers - kWaterState);
static_assert(offsetof(WaterState, mesh) == kWaterMesh - kWaterState);
static_assert(offsetof(WaterState, rings) == kWaterRings - kWaterState);

// ---- Scattered globals ----

constexpr Global<uint8_t> kWaterPause{0x833B74B1};        // non-zero while the game is paused
constexpr Global<be<int32_t>> kCurrentEvent{0x833B7454};  // the worker step works only at 1
constexpr Global<be<float>> kFrameStepFactor{0x833B84CC};
constexpr Global<uint8_t> kWaterReady{0x8342D1FA};  // set by the set-up, cleared by the race
constexpr Global<be<int32_t>> kDeclarationRequest{0x82E71D94};  // create-once flag
// 0x838FA908: the mesh record's texture frame counter.
constexpr Global<be<uint32_t>> kTextureFrame{kWaterMesh + offsetof(WaterMesh, texture_frame)};
constexpr uint32_t kTextureFrames = 20;
constexpr uint32_t kWaterRandom = 0x83CAA2E8;  // the water's own MT19937 generator
constexpr uint32_t kCourseTable = 0x82B48D40;  // 20-byte rows, game image
constexpr uint32_t kCourseRowBytes = 20;
constexpr uint32_t kRacerStates = 0x83CA3050;  // 736-byte racer records
constexpr uint32_t kRacerStateBytes = 736;

// Float constants of the game image that the water shares.
constexpr uint32_t kImageZero = 0x823E9434;
constexpr uint32_t kImageOne = 0x82063DE0;

// ---- Views and addresses ----

inline WaterState& water_state(uint8_t* base) { return guest::at<WaterState>(base, kWaterState); }
// Header words several routines read on their own.
constexpr Global<be<int32_t>> kEmitterCount{kWaterHeader + offsetof(WaterHeader, emitter_count)};
constexpr Global<be<int32_t>> kTicksPerUpdate{kWaterHeader +
                                              offsetof(WaterHeader, ticks_per_update)};
inline WaterHeader& water_header(uint8_t* base) {
  return guest::at<WaterHeader>(base, kWaterHeader);
}
constexpr uint32_t surface_address(uint32_t k) { return kSurfaces + sizeof(WaterSurface) * k; }
inline WaterSurface& water_surface(uint8_t* base, uint32_t k) {
  return guest::at<WaterSurface>(base, surface_address(k));
}
// Height buffer b (0 or 1) of surface k.
constexpr uint32_t height_buffer_address(uint32_t k, uint32_t b) {
  return kHeightBuffers + kSurfaceBufferStride * k + kBufferBytes * b;
}
constexpr uint32_t ring_address(uint32_t k) { return kWaterRings + sizeof(WaterRing) * k; }

// The water trusts the race with the drawn surface and the racer a surface
// follows; both are kept inside their ranges where they are used: the drawn
// surface is taken modulo 4, and a racer outside -1..3 counts as -1 (the
// surface stays at its own centre).
inline uint32_t drawn_surface(uint8_t* base) {
  return static_cast<uint32_t>(water_header(base).drawn_surface.get()) & 3u;
}
inline int32_t followed_racer(const WaterSurface& s) {
  const int32_t r = s.racer;
  return r >= 0 && r < 4 ? r : -1;
}

}  // namespace velra::game::water
