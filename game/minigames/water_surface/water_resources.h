// The water's GPU geometry beyond its records (the drawn central grid's mesh
// record and the two outer rings, in water_records.h): the GPU scratch area
// their buffers are carved from and the buffer steps every water mesh shares
// (carve, place, lock, unlock).
#pragma once

#include <cstddef>
#include <cstdint>

#include "minigames/water_surface/water_records.h"
#include "velra_pch.h"

namespace velra::game::water {

constexpr uint32_t kRingNotDrawn = 0xFFFFFFFFu;  // a ring's index word when it is not drawn

// GPU scratch area: its start and a settings word, in the settings block.
constexpr uint32_t kScratchStartWord = 0x833B89C4;
constexpr uint32_t kSettingsWord = 0x833B89C0;
constexpr uint32_t kScratchAreaBytes = 0x1100000;
// Old name of kScratchTaken (bytes taken from the area since the last
// rebuild); only the render-resources test still uses it.
constexpr uint32_t kScratchUsed = kScratchTaken;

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
