// A grid sheet's vertex write and buffer flip, and the road they take from an
// asset slot to the part's elements and vertex buffers.
//
// A buffer is written only between its lock and its unlock. The unlock lowers
// the buffer's count of open locks (bits 8 to 11 of its first word) inside
// the global critical region, and the one that closes the last lock writes
// the pending cache range back, so that the GPU sees what the CPU wrote.
#include "orun/kernel/global_critical_region.h"
#include "scene/animation_evaluators/grid_sheets.h"
#include "velra_pch.h"

namespace velra::game::animation_evaluators {

using engine::Vec4;
using guest::load_u32;

namespace {

constexpr uint32_t kAssetSlots = 0x839478A0;
// Model records on the road (offsets of the fields it reads).
constexpr uint32_t kDataBufferDirectory = 20;  // ModelData: offset of the buffer directory
constexpr uint32_t kDataParts = 36;            // ModelData: offset of the first part directory
constexpr uint32_t kDirectoryFirstSlot = 32;   // BufferDirectory: first vertex buffer slot
constexpr uint32_t kPartsCount = 32;           // PartDirectory
constexpr uint32_t kPartsRecords = 44;         // PartDirectory: array of part records
constexpr uint32_t kPartElements = 40;         // part record: its ElementList
constexpr uint32_t kElementsCount = 20;        // ElementList
constexpr uint32_t kElementsRecords = 32;      // ElementList: array of element records
constexpr uint32_t kElementVertices = 20;      // element record: vertex count
constexpr uint32_t kGeometrySlot = 0;          // GeometryRecord: slot relative to the first
constexpr uint32_t kGeometryStride = 4;        // GeometryRecord
constexpr uint32_t kGeometryHeader = 8;        // GeometryRecord: the buffer it is drawn from
// Vertex buffer header.
constexpr uint32_t kHeaderPending = 20;  // first line << 16 | end line, in 128-byte lines
constexpr uint32_t kHeaderBase = 24;
constexpr uint32_t kHeaderSize = 28;
constexpr uint32_t kNothingPending = 0xFFFF0000u;
constexpr uint32_t kOneLock = 0x100, kLockCount = 0xF00;
constexpr uint32_t kUnconvertedBase = 0x00200000;
// Page protections.
constexpr uint32_t kProtectReadWrite = 4, kProtectResting = 0x402;

}  // namespace

ModelPart find_model_part(const uint8_t* base, uint32_t slot, uint32_t part_index) {
  const uint32_t holder = load_u32(base, kAssetSlots + 4 * slot);
  if (holder == 0) return {};
  const uint32_t data = load_u32(base, load_u32(base, holder));
  const uint32_t parts = data + load_u32(base, data + kDataParts);
  if (part_index >= load_u32(base, parts + kPartsCount)) return {};
  return {true, data, load_u32(base, load_u32(base, parts + kPartsRecords) + 4 * part_index)};
}

uint32_t part_element_count(const uint8_t* base, const ModelPart& part) {
  return load_u32(base, load_u32(base, part.part + kPartElements) + kElementsCount);
}

uint32_t part_element(const uint8_t* base, const ModelPart& part, uint32_t index) {
  const uint32_t list = load_u32(base, part.part + kPartElements);
  return load_u32(base, load_u32(base, list + kElementsRecords) + 4 * index);
}

uint32_t element_vertex_count(const uint8_t* base, uint32_t element) {
  return load_u32(base, element + kElementVertices);
}

uint32_t element_stride(const uint8_t* base, uint32_t element) {
  return load_u32(base, load_u32(base, element) + kGeometryStride);
}

uint32_t select_write_buffer(uint8_t* base, const ModelPart& part, uint32_t element,
                             uint32_t toggle) {
  const uint32_t geometry = load_u32(base, element);
  const uint32_t directory = part.data + load_u32(base, part.data + kDataBufferDirectory);
  const uint32_t n = load_u32(base, directory + kDirectoryFirstSlot) +
                     load_u32(base, geometry + kGeometrySlot) + toggle;
  const uint32_t header = part.data + load_u32(base, part.data + 16 * n + 36) + 12;
  guest::store_u32(base, geometry + kGeometryHeader, header);
  return header;
}

uint32_t lock_part_buffer(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t header,
                          uint32_t flags) {
  ctx.r3 = record;
  ctx.r4 = header;
  ctx.r5 = flags;
  sub_825A7C78(ctx, base);
  return load_u32(base, record + 4);
}

void release_part_buffer(PPCContext& ctx, uint8_t* base, uint32_t record) {
  const uint32_t header = load_u32(base, record), data = load_u32(base, record + 4);
  ctx.r3 = data;
  sub_82782570(ctx, base);
  if ((guest::r32(ctx.r3) & kProtectReadWrite) != 0) {
    ctx.r3 = data;
    ctx.r4 = load_u32(base, header + kHeaderSize) & 0x03FFFFFCu;
    ctx.r5 = kProtectResting;
    sub_82782550(ctx, base);
  }
  const uint32_t buffer = load_u32(base, header + kHeaderBase) & ~3u;
  orun::EnterGlobalCriticalRegion();
  const uint32_t old = load_u32(base, header);
  guest::store_u32(base, header, old - kOneLock);
  orun::LeaveGlobalCriticalRegion();
  const uint32_t pending = load_u32(base, header + kHeaderPending);
  if ((old & kLockCount) == kOneLock && pending != kNothingPending) {
    guest::store_u32(base, header + kHeaderPending, kNothingPending);
    uint32_t address = buffer;
    if ((load_u32(base, header) & kUnconvertedBase) == 0) {
      address = (buffer & 0x1FFFFFFFu) + 0xC0000000u + (buffer >= 0xE0000000u ? 0x1000u : 0u);
    }
    ctx.r3 = address + 128 * (pending >> 16);
    ctx.r4 = address + 128 * (pending & 0xFFFF);
    sub_82706998(ctx, base);
  }
  guest::store_u32(base, record + 4, 0);
}

void flip_part_buffers(PPCContext& ctx, uint8_t* base, uint32_t object,
                       const PartFlipOffsets& offsets) {
  const ModelPart part = find_model_part(base, load_u32(base, object + offsets.slot),
                                         load_u32(base, object + offsets.part));
  if (!part.found) return;
  const uint32_t toggle = load_u32(base, object + offsets.toggle) ^ 1;
  guest::store_u32(base, object + offsets.toggle, toggle);
  guest::store_u32(base, object + offsets.flip_mark, 1);
  guest::Frame frame(ctx, base, 128);
  const uint32_t record = frame.local(80);
  const uint32_t elements = part_element_count(base, part);
  for (uint32_t e = 0; e < elements; ++e) {
    const uint32_t header = select_write_buffer(base, part, part_element(base, part, e), toggle);
    lock_part_buffer(ctx, base, record, header, kLockForWrite);
    release_part_buffer(ctx, base, record);
  }
}

}  // namespace velra::game::animation_evaluators

using namespace velra::game::animation_evaluators;

// Vertex write of a grid sheet: r3 = the sheet. Every vertex of the sheet's
// part becomes its node's position plus its offset rotated by the node's
// tilt about X, written into the buffer of the current toggle, which the
// part is drawn from from then on. The toggle then turns to the other buffer
// unless a flip has just chosen this one (the flip mark, cleared here). An
// inactive sheet, an empty slot or a missing part: nothing changes.
PPC_FUNC_IMPL(__imp__sub_825B6FD8) {
  const uint32_t sheet_address = guest::r32(ctx.r3);
  auto& sheet = guest::at<GridSheet>(base, sheet_address);
  if (sheet.active == 0) return;
  const ModelPart part = find_model_part(base, sheet.slot, sheet.part);
  if (!part.found) return;
  for_each_part_vertex(
      ctx, base, part, sheet.toggle, [&](uint32_t vertex, uint32_t n, uint32_t rotation) {
        const uint32_t node = sheet.nodes + 96 * load_u32(base, sheet.node_of + 4 * n);
        ctx.r3 = rotation;
        ctx.f1 = guest::load_f32(base, node + offsetof(GridSheetNode, tilt));
        sub_82417988(ctx, base);
        const engine::Mat4 m = engine::load_mat4(base, rotation);
        const Vec4 o = engine::load_vec4(base, sheet.offsets + 16 * n);
        const Vec4 p =
            engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                    engine::row(m, 3), o[0], o[1], o[2]);
        for (uint32_t l = 0; l < 3; ++l) {
          guest::store_f32(base, vertex + 4 * l, p[l] + guest::load_f32(base, node + 4 * l));
        }
      });
  if (sheet.flip_mark == 0) sheet.toggle = sheet.toggle ^ 1;
  sheet.flip_mark = 0;
}

// Buffer flip of a grid sheet: r3 = the sheet. Switches to the other write
// buffer and points the part at it without writing a vertex.
PPC_FUNC_IMPL(__imp__sub_825B74B0) {
  flip_part_buffers(ctx, base, guest::r32(ctx.r3), kGridSheetFlip);
}
