// Instance matrix lists: per frame, the 64-byte matrices (and one float each)
// of the instances one draw object is to draw, collected per slot and packed
// into GPU vertex streams; the arena the lists and their streams are carved
// from; the draw command that points a chain at a list's streams.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::animation_evaluators {

using guest::be;

// The 32-byte vertex-buffer header of one stream: word +24 (without its two
// low bits) is the stream's base address, word +28 (AND 0x3FFFFFC) its size.
constexpr uint32_t kStreamHeaderSize = 32;
constexpr uint32_t kStreamBaseWord = 24;
constexpr uint32_t kStreamSizeWord = 28;
constexpr uint32_t kStreamSizeMask = 0x03FFFFFC;

// Fields both kinds share.
struct InstanceMatrixListHead {
  be<uint32_t> methods;   // +0
  be<uint32_t> capacity;  // +4 n: the most entries a slot holds, 0: nothing to upload
  be<uint32_t> matrices;  // +8 n x 64 bytes
  be<uint32_t> floats;    // +12 n floats, 0 when the list keeps none
};
static_assert(sizeof(InstanceMatrixListHead) == 16);

// The 140-byte double-buffered kind (methods 0x823BFB8C).
struct InstanceMatrixList {
  InstanceMatrixListHead head;
  be<uint32_t> stream_kind;      // +16 stream description starts here
  be<uint32_t> draw_count;       // +20 n, later the instance count to draw
  be<uint32_t> word24;           // +24 1
  be<uint32_t> headers[2];       // +28 header address of streams 0 and 1
  be<uint32_t> targets[2];       // +36 write address of streams 0 and 1
  be<uint32_t> draw_slot;        // +44 0 or 1
  be<uint32_t> current_slot;     // +48 buffer index of the pack, 0 or 1
  be<uint32_t> word52;           // +52
  be<uint32_t> pending;          // +56 cleared by the instance draws
  uint8_t header_block[64];      // +60 the two stream headers
  be<uint32_t> header_table[2];  // +124 the header of each stream
  be<uint32_t> counts[2];        // +132 entries collected in slot s
};
static_assert(offsetof(InstanceMatrixList, stream_kind) == 16);
static_assert(offsetof(InstanceMatrixList, headers) == 28);
static_assert(offsetof(InstanceMatrixList, targets) == 36);
static_assert(offsetof(InstanceMatrixList, draw_slot) == 44);
static_assert(offsetof(InstanceMatrixList, current_slot) == 48);
static_assert(offsetof(InstanceMatrixList, pending) == 56);
static_assert(offsetof(InstanceMatrixList, header_block) == 60);
static_assert(offsetof(InstanceMatrixList, header_table) == 124);
static_assert(offsetof(InstanceMatrixList, counts) == 132);
static_assert(sizeof(InstanceMatrixList) == 140);

// The 200-byte triple-buffered kind (the items of an animation list).
struct TripleInstanceMatrixList {
  InstanceMatrixListHead head;
  be<uint32_t> word16;          // +16 stream description starts here
  be<uint32_t> stream_kind;     // +20
  be<uint32_t> draw_slot;       // +24
  be<uint32_t> pack_index;      // +28 buffer index of the pack
  be<uint32_t> word32;          // +32
  be<uint32_t> pending;         // +36 cleared by the instance draws
  be<uint32_t> buffer_count;    // +40 modulus of the buffer indexes
  be<uint32_t> draw_counts[3];  // +44 instance count to draw per slot
  be<uint32_t> headers[3];      // +56
  be<uint32_t> targets[3];      // +68
};
static_assert(offsetof(TripleInstanceMatrixList, stream_kind) == 20);
static_assert(offsetof(TripleInstanceMatrixList, pack_index) == 28);
static_assert(offsetof(TripleInstanceMatrixList, buffer_count) == 40);
static_assert(offsetof(TripleInstanceMatrixList, draw_counts) == 44);
static_assert(offsetof(TripleInstanceMatrixList, headers) == 56);
static_assert(offsetof(TripleInstanceMatrixList, targets) == 68);

constexpr uint32_t kDoubleListSize = 140;
constexpr uint32_t kTripleListSize = 200;
constexpr uint32_t kStreamDescription = 16;  // the block a stream command points at

// Method-table slots of a list.
constexpr uint32_t kListHeaderBlockSlot = 0 / 4;
constexpr uint32_t kListHeaderTableSlot = 4 / 4;
constexpr uint32_t kListCountSlot = 40 / 4;   // r4 = slot: entries to pack or draw
constexpr uint32_t kListClearSlot = 48 / 4;   // r4 = slot
constexpr uint32_t kListAppendSlot = 56 / 4;  // r4 = slot, r5 = matrix, f1 = float

// The storage the animation managers, spring hierarchies and list set-ups
// take from.
struct AnimationArena {
  be<uint32_t> methods;       // +0 method +4 takes bytes, method +8 advances the streams
  be<uint32_t> draw_objects;  // +4 40-byte SceneDrawObject records
  uint8_t pad8[8];
  be<uint32_t> next_free;    // +16 next free byte of the general area
  be<uint32_t> next_stream;  // +20 next free byte of the stream memory
};
static_assert(offsetof(AnimationArena, next_free) == 16);
static_assert(offsetof(AnimationArena, next_stream) == 20);

constexpr uint32_t kArenaTakeSlot = 4 / 4;           // r4 = bytes; r3 = the block
constexpr uint32_t kArenaAdvanceStreamSlot = 8 / 4;  // r4 = bytes

// A draw command pointing at a list's stream description.
struct InstanceStreamCommand {
  be<uint32_t> methods;
  be<uint32_t> next;
  be<uint32_t> streams;  // +8 list + 16
};
static_assert(sizeof(InstanceStreamCommand) == 12);

}  // namespace velra::game::animation_evaluators

namespace velra::game::animation_evaluators {

constexpr uint32_t kDivideByZeroTrap = 6;

// The buffer or slot index after `index` in a ring of `count`; a count of 0
// raises the guest's divide check and gives index + 1.
inline uint32_t next_ring_index(PPCContext& ctx, uint32_t index, uint32_t count) {
  if (count == 0) guest::trap(ctx, kDivideByZeroTrap);
  return count == 0 ? index + 1 : (index + 1) % count;
}

}  // namespace velra::game::animation_evaluators
