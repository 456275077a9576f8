// Instance data upload: the stream kind a list needs for its part, the
// set-up of a list's GPU vertex streams (two for the double-buffered kind,
// three for the triple-buffered one) from the animation arena, the pack
// that copies the collected matrices, transposed, into the next stream of
// the list every frame, and the count getter the packs ask.
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/animation_evaluators/instance_lists.h"
#include <algorithm>

#include "velra_pch.h"

namespace {

using namespace velra::game::animation_evaluators;
using guest::load_u32;
using guest::r32;

constexpr uint32_t kUnitFactor = 0x82063DE0;
constexpr uint32_t kPage = 4096;
constexpr uint32_t kStreamProtection = 0x404;  // while a stream is set up
constexpr uint32_t kWritable = 4;              // while the pack writes
constexpr uint32_t kGpuReadable = 0x402;       // between packs
constexpr uint32_t kLockKind = 10;
constexpr uint32_t kLockFlags = 0x1000;
constexpr uint32_t kLockAttributes = 0x03000000;
constexpr uint32_t kInstanceRecordSize = 64;

// Stream kind of an element word +48; false for a word that has none.
bool stream_kind_of(uint32_t word, uint32_t& kind) {
  switch (word) {
    case 1: kind = 2; return true;
    case 2: kind = 0; return true;
    case 4: kind = 6; return true;
    case 32: kind = 1; return true;
    default: return false;
  }
}

void arena_call(PPCContext& ctx, uint8_t* base, uint32_t arena, uint32_t slot, uint32_t bytes) {
  ctx.r4 = bytes;
  guest::call_virtual(ctx, base, arena, slot);
}

// Advances the arena's stream memory to the next page boundary.
void align_streams(PPCContext& ctx, uint8_t* base, uint32_t arena) {
  const uint32_t at = guest::at<AnimationArena>(base, arena).next_stream;
  arena_call(ctx, base, arena, kArenaAdvanceStreamSlot, ((at + kPage - 1) & ~(kPage - 1)) - at);
}

void protect(PPCContext& ctx, uint8_t* base, uint32_t address, uint32_t size, uint32_t protection) {
  ctx.r3 = address;
  ctx.r4 = size;
  ctx.r5 = protection;
  sub_82782550(ctx, base);
}

uint32_t stream_size(const uint8_t* base, uint32_t header) {
  return load_u32(base, header + kStreamSizeWord) & kStreamSizeMask;
}

struct Streams {
  uint32_t kind = 0, size = 0;
  uint32_t headers[3] = {}, targets[3] = {};
};

// Steps shared by both set-ups: the stream kind and size of the list's part,
// then for every stream its header (recorded in the list's header table),
// a page-aligned stretch of the arena's stream memory with protection
// 0x404, the header pointed at it, and the write address a lock of the
// stream gives.
Streams set_up_streams(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t object,
                       uint32_t arena, uint32_t count) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t kind_word = frame.local(0x50), size_word = frame.local(0x54);
  guest::store_u32(base, kind_word, 0);
  guest::store_u32(base, size_word, 0);
  ctx.r3 = list;
  ctx.r4 = object;
  ctx.r5 = 0;
  ctx.r6 = kind_word;
  ctx.r7 = size_word;
  sub_825AB6D8(ctx, base);
  Streams s;
  s.kind = load_u32(base, kind_word);
  s.size = load_u32(base, size_word);

  guest::call_virtual(ctx, base, list, kListHeaderTableSlot);
  const uint32_t table = r32(ctx.r3);
  guest::call_virtual(ctx, base, list, kListHeaderBlockSlot);
  const uint32_t block = r32(ctx.r3);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t header = block + kStreamHeaderSize * i;
    s.headers[i] = header;
    guest::store_u32(base, table + 4 * i, header);
    ctx.r3 = s.size;
    ctx.r4 = 0;
    ctx.r5 = 0;
    ctx.r6 = 0;
    ctx.r7 = header;
    sub_8286EA80(ctx, base);
    align_streams(ctx, base, arena);
    const uint32_t data = guest::at<AnimationArena>(base, arena).next_stream;
    protect(ctx, base, data, s.size, kStreamProtection);
    ctx.r3 = header;
    ctx.r4 = guest::at<AnimationArena>(base, arena).next_stream;
    sub_8286EE80(ctx, base);
    arena_call(ctx, base, arena, kArenaAdvanceStreamSlot, s.size);
    const uint32_t stream_base = load_u32(base, header + kStreamBaseWord) & ~3u;
    ctx.r3 = header;
    ctx.r4 = kLockKind;
    ctx.r5 = 0;
    ctx.r6 = stream_base;
    ctx.r7 = 0;
    ctx.r8 = stream_base;
    ctx.r9 = stream_size(base, header);
    ctx.r10 = kLockFlags;
    guest::set_stack_arg(base, frame.sp(), 8, uint64_t{kLockAttributes});
    sub_826F4998(ctx, base);
    s.targets[i] = r32(ctx.r3);
    ctx.r3 = header;
    ctx.r4 = stream_base;
    ctx.r5 = 0;
    sub_826F4C28(ctx, base);
  }
  return s;
}

// The list's CPU matrix area: n x 64 bytes from the arena after a page
// boundary of its stream memory; no float array.
void take_matrix_area(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t arena) {
  align_streams(ctx, base, arena);
  auto& head = guest::at<InstanceMatrixListHead>(base, list);
  arena_call(ctx, base, arena, kArenaTakeSlot, head.capacity * 64);
  head.matrices = r32(ctx.r3);
  head.floats = 0;
}

// Where a pack finds its buffer index, headers, write addresses and stream
// kind, and how it advances the index.
struct PackLayout {
  uint32_t index, headers, targets, kind;
  bool ring;  // modulo the buffer count at +40, else exclusive-or 1
};

constexpr PackLayout kDoublePack{
    offsetof(InstanceMatrixList, current_slot), offsetof(InstanceMatrixList, headers),
    offsetof(InstanceMatrixList, targets), offsetof(InstanceMatrixList, stream_kind), false};
constexpr PackLayout kTriplePack{offsetof(TripleInstanceMatrixList, pack_index),
                                 offsetof(TripleInstanceMatrixList, headers),
                                 offsetof(TripleInstanceMatrixList, targets),
                                 offsetof(TripleInstanceMatrixList, stream_kind), true};

// Copies the list's current matrices into its next stream: each record the
// instance's matrix transposed, its float +48 the unit factor minus the
// instance's float (0 without a float array). The stream is writable only
// while the pack writes; a count above the list's capacity is held to the
// capacity, the stream's n records.
void pack(PPCContext& ctx, uint8_t* base, const PackLayout& layout) {
  const uint32_t list = r32(ctx.r3);
  const auto& head = guest::at<InstanceMatrixListHead>(base, list);
  const uint32_t index = load_u32(base, list + layout.index);
  if (head.capacity != 0) {
    const uint32_t header = load_u32(base, list + layout.headers + 4 * index);
    const uint32_t target = load_u32(base, list + layout.targets + 4 * index);
    const uint32_t size = stream_size(base, header);
    protect(ctx, base, target, size, kWritable);
    const uint32_t kind = load_u32(base, list + layout.kind);
    if (kind < 3 || kind == 6) {
      ctx.r4 = index;
      guest::call_virtual(ctx, base, list, kListCountSlot);
      const uint32_t count = std::min(r32(ctx.r3), uint32_t{head.capacity});
      const float unit = guest::load_f32(base, kUnitFactor);
      for (uint32_t k = 0; k < count; ++k) {
        const uint32_t from = head.matrices + 64 * k;
        const uint32_t to = target + kInstanceRecordSize * k;
        for (uint32_t r = 0; r < 4; ++r) {
          for (uint32_t c = 0; c < 4; ++c) {
            guest::store_u32(base, to + 16 * c + 4 * r, load_u32(base, from + 16 * r + 4 * c));
          }
        }
        const float value =
            head.floats != 0 ? unit - guest::load_f32(base, head.floats + 4 * k) : 0.0f;
        guest::store_f32(base, to + 48, value);
      }
    }
    protect(ctx, base, target, size, kGpuReadable);
  }
  const uint32_t next =
      layout.ring ? next_ring_index(ctx, index,
                                    guest::at<TripleInstanceMatrixList>(base, list).buffer_count)
                  : index ^ 1u;
  guest::store_u32(base, list + layout.index, next);
}

}  // namespace

// Stream kind and byte size for the list r3 instancing the part of the draw
// object r4: written to the words at r6 and r7 from word +48 of the part's
// first element (1, 2, 4, 32 give kinds 2, 0, 6, 1; the size is always
// capacity x 64); any other word leaves both words as they were.
PPC_FUNC_IMPL(__imp__sub_825AB6D8) {
  const uint32_t list = r32(ctx.r3), object = r32(ctx.r4);
  const uint32_t kind_word = r32(ctx.r6), size_word = r32(ctx.r7);
  const uint32_t draw = part_record(ctx, base, object, kDrawDirectory);
  const uint32_t element = load_u32(base, load_u32(base, draw + kPartElements));
  uint32_t kind = 0;
  if (!stream_kind_of(load_u32(base, element + kElementStreamKind), kind)) return;
  guest::store_u32(base, kind_word, kind);
  guest::store_u32(base, size_word, guest::at<InstanceMatrixListHead>(base, list).capacity * 64);
}

// Sets up the two streams of the double-buffered list r3 for its draw object
// r4 from the arena r5, then its matrix area. A list of capacity 0 is left
// alone.
PPC_FUNC_IMPL(__imp__sub_825AB868) {
  const uint32_t list = r32(ctx.r3), object = r32(ctx.r4), arena = r32(ctx.r5);
  auto& l = guest::at<InstanceMatrixList>(base, list);
  if (l.head.capacity == 0) return;
  const Streams s = set_up_streams(ctx, base, list, object, arena, 2);
  l.stream_kind = s.kind;
  l.draw_count = l.head.capacity;
  l.word24 = 1;
  for (uint32_t i = 0; i < 2; ++i) {
    l.headers[i] = s.headers[i];
    l.targets[i] = s.targets[i];
  }
  l.draw_slot = 0;
  l.current_slot = 0;
  l.word52 = 0;
  take_matrix_area(ctx, base, list, arena);
}

// Sets up the three streams of the triple-buffered list r3 for its draw
// object r4 from the arena r5, then its matrix area. A list of capacity 0 is
// left alone. A part without a stream kind gives kind 0 and empty streams.
PPC_FUNC_IMPL(__imp__sub_825AC358) {
  const uint32_t list = r32(ctx.r3), object = r32(ctx.r4), arena = r32(ctx.r5);
  auto& l = guest::at<TripleInstanceMatrixList>(base, list);
  if (l.head.capacity == 0) return;
  const Streams s = set_up_streams(ctx, base, list, object, arena, 3);
  for (uint32_t i = 0; i < 3; ++i) {
    l.draw_counts[i] = l.head.capacity;
    l.headers[i] = s.headers[i];
    l.targets[i] = s.targets[i];
  }
  l.stream_kind = s.kind;
  l.draw_slot = 0;
  l.pack_index = 0;
  l.word32 = 0;
  take_matrix_area(ctx, base, list, arena);
}

// Pack of the double-buffered list r3 into stream 0, then 1, then 0 ...
PPC_FUNC_IMPL(__imp__sub_825ABAE0) { pack(ctx, base, kDoublePack); }

// Pack of the triple-buffered list r3 into its streams in turn (modulo its
// buffer count at +40).
PPC_FUNC_IMPL(__imp__sub_825AC548) { pack(ctx, base, kTriplePack); }

// Count getter of the double-buffered list r3: the entries of slot r4.
PPC_FUNC_IMPL(__imp__sub_825AD898) {
  ctx.r3 = guest::at<InstanceMatrixList>(base, r32(ctx.r3)).counts[r32(ctx.r4)];
}
