// The road from an asset slot to the vertex buffers of one part of a loaded
// model, and the access sequence through which the chain and the hanging
// sheet read and write those buffers: lock, work, resting protection back,
// and the unlock that lowers the buffer's lock count and writes the CPU
// cache back when the last lock closes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "guest.h"

namespace velra::game::animation_evaluators {

using guest::be;

// One word per asset slot: 0 while the slot is empty, else the address of a
// word that holds the slot's model object.
constexpr uint32_t kAssetSlotTable = 0x839478A0;

// Lock flags of the road: a buffer only read (protection unchanged) and a
// buffer written (pages read-write until the unlock).
constexpr uint32_t kPartBufferRead = 0x10;
constexpr uint32_t kPartBufferWrite = 0x1000;

// The model's buffer directory: where its vertex buffer slots start.
struct BufferDirectory {
  uint8_t pad0[32];
  be<uint32_t> first_slot;  // +32: X
};
static_assert(offsetof(BufferDirectory, first_slot) == 32);

// A part of the part directory: its list of elements.
struct PartRecord {
  uint8_t pad0[40];
  be<uint32_t> elements;  // +40: ElementList
};
static_assert(offsetof(PartRecord, elements) == 40);

struct ElementList {
  uint8_t pad0[20];
  be<uint32_t> count;  // +20
  uint8_t pad24[8];
  be<uint32_t> records;  // +32: array of element record addresses
};
static_assert(offsetof(ElementList, records) == 32);

struct ElementRecord {
  be<uint32_t> geometry;  // +0: GeometryRecord
  uint8_t pad4[16];
  be<uint32_t> vertex_count;  // +20
};
static_assert(offsetof(ElementRecord, vertex_count) == 20);

struct GeometryRecord {
  be<uint32_t> slot;    // +0: vertex buffer slot r, relative to the model's first
  be<uint32_t> stride;  // +4: bytes per vertex
  be<uint32_t> drawn;   // +8: header of the buffer the element is drawn from
};
static_assert(sizeof(GeometryRecord) == 12);

// The model data of asset slot `slot`, or 0 while the slot is empty.
uint32_t slot_model_data(uint8_t* base, uint32_t slot);
// The element records of part `part` of the model data's first part
// directory, in order; nothing when `part` is not below the part count.
std::optional<std::vector<uint32_t>> part_elements(uint8_t* base, uint32_t model_data,
                                                   uint32_t part);
// Header of vertex buffer slot n of the model data.
uint32_t buffer_slot_header(uint8_t* base, uint32_t model_data, uint32_t n);
// The element's rest buffer (slot X + r - 1).
uint32_t rest_buffer_header(uint8_t* base, uint32_t model_data, uint32_t element);
// Selects the element's write buffer for toggle t (slot X + r + t): the
// element is drawn from it from now on. Its header.
uint32_t select_write_buffer(uint8_t* base, uint32_t model_data, uint32_t element, uint32_t t);

// Locks `header` with `flags` into the 8-byte lock record `record`; the CPU
// address of the data.
uint32_t lock_part_buffer(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t header,
                          uint32_t flags);
// Ends the work on the buffer of lock record `record`: read-write pages go
// back to read-only, write-combined, and one lock of the buffer is closed.
void unlock_part_buffer(PPCContext& ctx, uint8_t* base, uint32_t record);
// The same, then the record's data word is cleared.
void release_part_buffer(PPCContext& ctx, uint8_t* base, uint32_t record);

// A model part as the mesh drivers reach it: the model data of an asset slot
// and the element records of a part index. `found` is false for an empty slot
// and for a part index at or beyond the model's part count.
struct ModelPart {
  bool found = false;
  uint32_t data = 0;               // ModelData
  std::vector<uint32_t> elements;  // element records, in order
};
ModelPart find_model_part(uint8_t* base, uint32_t slot, uint32_t part_index);
uint32_t element_vertex_count(const uint8_t* base, uint32_t element);
uint32_t element_stride(const uint8_t* base, uint32_t element);

// Where a mesh-driving object (a chain, a hanging sheet) keeps its binding
// words.
struct PartFlipOffsets {
  uint32_t part;       // u32 part index
  uint32_t slot;       // u32 asset slot
  uint32_t flip_mark;  // u32 set to 1 by the flip
  uint32_t toggle;     // u32 buffer toggle
};

// The buffer flip of the mesh-driving objects: the toggle turns to the other
// write buffer and the flip mark is set (so that the next vertex write fills
// that buffer without switching again); then every element of the part is
// pointed at that buffer, each buffer locked for writing and released with no
// data written. An empty slot or a missing part touches no buffer.
void flip_part_buffers(PPCContext& ctx, uint8_t* base, uint32_t object,
                       const PartFlipOffsets& offsets);

}  // namespace velra::game::animation_evaluators
