// The part lookup, buffer selection and access sequence of the procedural
// mesh drivers (chains and hanging sheets).
#include <utility>

#include "platform/d3d/d3d.h"
#include "scene/animation_evaluators/part_buffers.h"
#include "velra_pch.h"

namespace velra::game::animation_evaluators {

using guest::load_u32;
using guest::r32;

namespace {

// Fields of the model data and its part directory that the road reads.
constexpr uint32_t kBufferDirectoryOffset = 20;  // model data: offset of the buffer directory
// For n = 0, buffer_slot_header reads this same word, because its 16-byte entries also start at
// +36.
constexpr uint32_t kPartDirectoryOffset = 36;    // model data: offset of the part directory
constexpr uint32_t kPartCount = 32;              // part directory
constexpr uint32_t kPartArray = 44;              // part directory

constexpr uint32_t kProtectReadWrite = 4;
constexpr uint32_t kProtectResting = 0x402;  // read-only, write-combined

uint32_t first_buffer_slot(uint8_t* base, uint32_t model_data) {
  const uint32_t directory = model_data + load_u32(base, model_data + kBufferDirectoryOffset);
  return guest::at<BufferDirectory>(base, directory).first_slot;
}

uint32_t element_slot(uint8_t* base, uint32_t element) {
  return guest::at<GeometryRecord>(base, load_u32(base, element)).slot;
}

}  // namespace

// Follows the table word to the model object and takes that object's first word. Only the table
// word is tested for 0, so the caller must pass a slot inside the table.
uint32_t slot_model_data(uint8_t* base, uint32_t slot) {
  const uint32_t word = load_u32(base, kAssetSlotTable + 4 * slot);
  if (word == 0) return 0;
  return load_u32(base, load_u32(base, word));
}

// The directory is an offset from the model data, while the array, the part records and the
// element lists are absolute addresses. A part without elements yields an empty vector, which is
// not the same as nullopt.
std::optional<std::vector<uint32_t>> part_elements(uint8_t* base, uint32_t model_data,
                                                   uint32_t part) {
  const uint32_t directory = model_data + load_u32(base, model_data + kPartDirectoryOffset);
  if (part >= load_u32(base, directory + kPartCount)) return std::nullopt;
  const uint32_t record = load_u32(base, load_u32(base, directory + kPartArray) + 4 * part);
  const auto& list = guest::at<ElementList>(base, guest::at<PartRecord>(base, record).elements);
  std::vector<uint32_t> elements;
  for (uint32_t e = 0; e < list.count; ++e)
    elements.push_back(load_u32(base, list.records + 4 * e));
  return elements;
}

// For n = 3 the offset is read at model data +84; the header starts 12 bytes into the entry it
// leads to.
uint32_t buffer_slot_header(uint8_t* base, uint32_t model_data, uint32_t n) {
  return model_data + load_u32(base, model_data + 16 * n + 36) + 12;
}

// With X = 4 and r = 2 the rest buffer is slot 5, and toggles 0 and 1 of select_write_buffer give
// slots 6 and 7.
uint32_t rest_buffer_header(uint8_t* base, uint32_t model_data, uint32_t element) {
  return buffer_slot_header(base, model_data,
                            first_buffer_slot(base, model_data) + element_slot(base, element) - 1);
}

uint32_t select_write_buffer(uint8_t* base, uint32_t model_data, uint32_t element, uint32_t t) {
  const uint32_t header = buffer_slot_header(
      base, model_data, first_buffer_slot(base, model_data) + element_slot(base, element) + t);
  guest::at<GeometryRecord>(base, load_u32(base, element)).drawn = header;
  return header;
}

// The record must stay unchanged until the unlock, which takes both the header (+0) and the data
// address (+4) from it.
uint32_t lock_part_buffer(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t header,
                          uint32_t flags) {
  ctx.r3 = record;
  ctx.r4 = header;
  ctx.r5 = flags;
  sub_825A7C78(ctx, base);
  return load_u32(base, record + 4);
}

void unlock_part_buffer(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const uint32_t header = load_u32(base, record), data = load_u32(base, record + 4);
  ctx.r3 = data;
  sub_82782570(ctx, base);
  // Pages that a read lock left at 0x402 fail this test and keep their protection; only read-write
  // pages are set back.
  if ((r32(ctx.r3) & kProtectReadWrite) != 0) {
    // The query's result has overwritten r3, so the address is loaded again.
    ctx.r3 = data;
    // The mask keeps bits 2 to 25 in place: 0x10000202 gives 0x200.
    ctx.r4 = load_u32(base, header + 28) & 0x03FFFFFCu;
    ctx.r5 = kProtectResting;
    sub_82782550(ctx, base);
  }
  platform::d3d::close_resource_lock(ctx, base, header);
}

void release_part_buffer(PPCContext& ctx, uint8_t* base, uint32_t record) {
  // The unlock needs the data word, so it is cleared only afterwards.
  unlock_part_buffer(ctx, base, record);
  guest::store_u32(base, record + 4, 0);
}

ModelPart find_model_part(uint8_t* base, uint32_t slot, uint32_t part_index) {
  const uint32_t data = slot_model_data(base, slot);
  if (data == 0) return {};
  auto elements = part_elements(base, data, part_index);
  if (!elements) return {};
  return {true, data, std::move(*elements)};
}

uint32_t element_vertex_count(const uint8_t* base, uint32_t element) {
  return load_u32(base, element + offsetof(ElementRecord, vertex_count));
}

uint32_t element_stride(const uint8_t* base, uint32_t element) {
  return load_u32(base, load_u32(base, element) + offsetof(GeometryRecord, stride));
}

// Toggle and mark change even when the part is not found. The toggle must be 0 or 1, as it is
// added directly to the slot number.
void flip_part_buffers(PPCContext& ctx, uint8_t* base, uint32_t object,
                       const PartFlipOffsets& offsets) {
  const uint32_t toggle = load_u32(base, object + offsets.toggle) ^ 1;
  guest::store_u32(base, object + offsets.toggle, toggle);
  guest::store_u32(base, object + offsets.flip_mark, 1);
  const ModelPart part = find_model_part(base, load_u32(base, object + offsets.slot),
                                         load_u32(base, object + offsets.part));
  if (!part.found) return;
  guest::Frame frame(ctx, base, 128);
  const uint32_t record = frame.local(80);
  for (const uint32_t element : part.elements) {
    // All elements share one lock record, so each buffer has to be released before the next lock
    // overwrites it.
    lock_part_buffer(ctx, base, record, select_write_buffer(base, part.data, element, toggle),
                     kPartBufferWrite);
    release_part_buffer(ctx, base, record);
  }
}

}  // namespace velra::game::animation_evaluators
