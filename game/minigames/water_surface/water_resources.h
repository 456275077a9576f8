// The water's GPU geometry: the record of the drawn central grid, the two
// outer ring records, the GPU scratch area their buffers are carved from, and
// the buffer steps every water mesh shares (carve, place, lock, unlock).
#pragma once

#include <cstddef>
#include <cstdint>

#include "velra_pch.h"

namespace velra::game::water {

using guest::be;

// The central grid's record: its draw, its two vertex buffers (the upload
// fills one while the other is drawn) and its index buffer.
struct WaterMesh {
  be<uint32_t> start_index;                 // +0
  be<uint32_t> primitive_count;             // +4: strip primitives drawn; 0 draws nothing
  be<uint32_t> buffer_in_use;               // +8: vertex buffer g, 0 or 1
  be<float> cell_width;                     // +12
  be<float> row_spacing;                    // +16
  be<int32_t> lattice_column;               // +20
  be<int32_t> lattice_row;                  // +24
  be<float> surface_offset[4];              // +28: x, z of the drawn surface per buffer g
  be<float> grid_offset[4];                 // +44: x, z of the grid's first vertex per buffer g
  be<uint32_t> vertex_header_addresses[2];  // +60
  uint8_t vertex_headers[2][32];            // +68, +100
  uint8_t index_header[32];                 // +132
  be<uint32_t> index_header_address;        // +164
  be<uint32_t> word168;                     // +168: 0x833B8DC0
  be<uint32_t> vertex_length;               // +172
  be<uint32_t> index_length;                // +176
  be<uint32_t> scratch_cursor;              // +180: next free address of the scratch area
  be<int32_t> texture_frame;                // +184
  be<uint32_t> mask_texture;                // +188
  be<uint32_t> settings_word;               // +192
  be<uint32_t> declaration;                 // +196
};
static_assert(offsetof(WaterMesh, vertex_header_addresses) == 60);
static_assert(offsetof(WaterMesh, vertex_headers) == 68);
static_assert(offsetof(WaterMesh, index_header) == 132);
static_assert(offsetof(WaterMesh, index_header_address) == 164);
static_assert(offsetof(WaterMesh, scratch_cursor) == 180);
static_assert(offsetof(WaterMesh, texture_frame) == 184);
static_assert(offsetof(WaterMesh, settings_word) == 192);
static_assert(sizeof(WaterMesh) == 200);

// An outer ring: a square band `band` cells wide round a hole of `hole` - 1
// cells, drawn as one strip.
struct WaterRing {
  be<int32_t> index;  // +0: k, or -1 when the ring is not drawn
  be<float> x_offset;
  be<float> z_offset;
  be<float> cell_size;    // +12
  be<float> row_spacing;  // +16
  be<float> height;       // +20
  be<int32_t> band;       // +24
  be<int32_t> hole;       // +28
  be<int32_t> width;      // +32: vertices along a side
  be<int32_t> vertex_count;
  be<int32_t> index_count;             // +40
  be<int32_t> start_index;             // +44
  be<int32_t> primitive_count;         // +48
  be<uint32_t> vertex_header_address;  // +52
  uint8_t vertex_header[32];           // +56
  uint8_t index_header[32];            // +88
  be<uint32_t> index_header_address;   // +120
  be<uint32_t> vertex_length;          // +124
  be<uint32_t> index_length;           // +128
};
static_assert(offsetof(WaterRing, band) == 24);
static_assert(offsetof(WaterRing, vertex_header_address) == 52);
static_assert(offsetof(WaterRing, index_header_address) == 120);
static_assert(sizeof(WaterRing) == 132);

constexpr uint32_t kWaterMesh = 0x838FA850;
constexpr uint32_t kWaterRings = 0x838FA918;  // ring k at + 132 k
constexpr uint32_t kRingNotDrawn = 0xFFFFFFFFu;
constexpr uint32_t kWaterRestLevel = 0x834F7ECC;

// GPU scratch area: its start and a settings word, in the settings block.
constexpr uint32_t kScratchStartWord = 0x833B89C4;
constexpr uint32_t kSettingsWord = 0x833B89C0;
constexpr uint32_t kScratchAreaBytes = 0x1100000;
// Bytes requested from the area since the last rebuild (each rounded to 16).
constexpr uint32_t kScratchUsed = 0x834F7D94;

// Takes `bytes` from the scratch area: the request, rounded up to 16, counts
// in the used word; it gets the cursor, which advances, or 0 when it does not
// fit below the area's end (an area at 0 has no room; none reaches past the
// end of the address space).
uint32_t take_scratch(uint8_t* base, uint32_t bytes);

// Header set-up of a vertex buffer and of a 16-bit index buffer of `bytes`
// bytes (usage 0, offset 0), before the data is placed.
void set_up_vertex_header(PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t bytes);
void set_up_index_header(PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t bytes);

// Gives a buffer its memory: the pages read-write and write-combined (0x404)
// and the header's base address.
void place_buffer(PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t address,
                  uint32_t bytes);
// Locks the whole buffer for writing; the CPU address of its data.
uint32_t lock_buffer(PPCContext& ctx, uint8_t* base, uint32_t header, uint32_t bytes);
// Unlocks the buffer, writing the CPU cache back over what was written.
void unlock_buffer(PPCContext& ctx, uint8_t* base, uint32_t header);

}  // namespace velra::game::water
