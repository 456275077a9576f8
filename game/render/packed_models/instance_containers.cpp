// The container operations of a `PackedModel`'s part instances: the array of
// instance lists and each list of 144-byte `PartInstance` records. Both
// element types run on the shared dynamic-array engine through a row that
// says how an element is sized, limited, allocated, copied, assigned, moved
// and destroyed; the engine raises the length error, the allocation failure
// and the iterator trap.
#include "core/engine/guest_vectors.h"
#include "platform/crt/crt.h"
#include "render/packed_models/instance_containers.h"
#include "velra_pch.h"

using namespace velra::game;
using engine::VectorElement;

namespace {

using guest::r32;

DynamicArray& array_at(uint8_t* base, uint32_t address) {
  return guest::at<DynamicArray>(base, address);
}

void clear_words(uint8_t* base, uint32_t list) {
  auto& a = array_at(base, list);
  a.first = 0;
  a.last = 0;
  a.end = 0;
}

void free_storage(PPCContext& ctx, uint8_t* base, uint32_t storage) {
  ctx.r3 = storage;
  sub_829EE200(ctx, base);
}

// Frees a list's storage and zeroes its words.
void destroy_list(PPCContext& ctx, uint8_t* base, uint32_t list) {
  const uint32_t first = array_at(base, list).first;
  if (first != 0) free_storage(ctx, base, first);
  clear_words(base, list);
}

// Exchanges the words [from, to) of two elements.
void swap_words(uint8_t* base, uint32_t a, uint32_t b, uint32_t from, uint32_t to) {
  for (uint32_t offset = from; offset < to; offset += 4) {
    const uint32_t word = guest::load_u32(base, a + offset);
    guest::store_u32(base, a + offset, guest::load_u32(base, b + offset));
    guest::store_u32(base, b + offset, word);
  }
}

// Lists exchange their first, last and end words; the byte without content
// stays.
void swap_lists(uint8_t* base, uint32_t a, uint32_t b) { swap_words(base, a, b, 4, 16); }

// Moves a list into raw storage: it starts empty and swaps words with the
// source, which is left empty.
void move_list(uint8_t* base, uint32_t to, uint32_t from) {
  clear_words(base, to);
  swap_lists(base, to, from);
}

void copy_record(uint8_t* base, uint32_t to, uint32_t from) {
  guest::copy_guest(base, to, from, kPartInstanceSize);
}

void copy_record_into(PPCContext&, uint8_t* base, uint32_t to, uint32_t from) {
  copy_record(base, to, from);
}

void swap_records(uint8_t* base, uint32_t a, uint32_t b) {
  swap_words(base, a, b, 0, kPartInstanceSize);
}

static_assert(kPartInstanceSize <= engine::kLargestVectorElement);

constexpr VectorElement kLists{kInstanceListSize,
                               kInstanceListLimit,
                               [](PPCContext& c, uint8_t* b) { sub_82759750(c, b); },
                               [](PPCContext& c, uint8_t* b, uint32_t to, uint32_t from) {
                                 c.r3 = to;
                                 c.r4 = from;
                                 sub_82759CA0(c, b);
                               },
                               [](PPCContext& c, uint8_t* b, uint32_t to, uint32_t from) {
                                 c.r3 = to;
                                 c.r4 = from;
                                 sub_82758B20(c, b);
                               },
                               move_list,
                               swap_lists,
                               destroy_list};

constexpr VectorElement kRecords{kPartInstanceSize,
                                 kPartInstanceLimit,
                                 [](PPCContext& c, uint8_t* b) { sub_82759C20(c, b); },
                                 copy_record_into,
                                 copy_record_into,
                                 copy_record,
                                 swap_records,
                                 nullptr};

// Copies the records [first, last) to the destination; answers its end.
uint32_t copy_records(uint8_t* base, uint32_t first, uint32_t last, uint32_t destination) {
  for (uint32_t e = first; e < last; e += kPartInstanceSize, destination += kPartInstanceSize) {
    copy_record(base, destination, e);
  }
  return destination;
}

}  // namespace

// Resizes the instance lists: r3 = instance lists, r4 = new count, r5 = a list
// passed by value. Grows by appending copies of the value, shrinks by erasing
// the tail; then the value list's storage is freed and its words zeroed.
PPC_FUNC_IMPL(__imp__sub_82758FB8) {
  const uint32_t array = r32(ctx.r3);
  const uint32_t count = r32(ctx.r4);
  const uint32_t value = r32(ctx.r5);
  const auto& a = array_at(base, array);
  const uint32_t first = a.first;
  const uint32_t last = a.last;
  const uint32_t size = (last - first) / kInstanceListSize;
  if (size < count) {
    ctx.r3 = array;
    ctx.r4 = container_position(array, last);
    ctx.r5 = count - size;
    ctx.r6 = value;
    sub_827593F0(ctx, base);
  } else if (count < size) {
    guest::Frame frame(ctx, base, 96);
    ctx.r3 = frame.local(80);
    ctx.r4 = array;
    ctx.r5 = container_position(array, first + count * kInstanceListSize);
    ctx.r6 = container_position(array, last);
    sub_82759300(ctx, base);
  }
  destroy_list(ctx, base, value);
}

// Inserts copies of an instance list: r3 = instance lists, r4 = position,
// r5 = count, r6 = the value list (which may be one of the lists).
PPC_FUNC_IMPL(__imp__sub_827593F0) { engine::vector_insert(ctx, base, kLists); }

// Erases the instance lists [first, last): r3 = result slot, r4 = instance
// lists, r5 = first position, r6 = last position. The lists after the range
// are assigned down into it, the lists left beyond the new end are freed and
// zeroed; the result slot takes the first position.
PPC_FUNC_IMPL(__imp__sub_82759300) { engine::vector_erase(ctx, base, kLists); }

// Moves instance lists [r4, r5) into raw storage at r6: each destination
// starts empty and swaps words with its source, which is left empty.
// r3 = the end of the destination.
PPC_FUNC_IMPL(__imp__sub_8275A0D0) { engine::vector_move_range(ctx, base, kLists); }

// Copy-constructs an instance list: r3 = destination (raw), r4 = source.
// A source with records gets fresh storage for exactly its count.
// r3 = the destination.
PPC_FUNC_IMPL(__imp__sub_82759CA0) {
  const uint32_t destination = r32(ctx.r3);
  const uint32_t source = r32(ctx.r4);
  clear_words(base, destination);
  const auto& s = array_at(base, source);
  const uint32_t first = s.first;
  const uint32_t last = s.last;
  const uint32_t n = (last - first) / kPartInstanceSize;
  if (first != 0 && n > 0) {
    ctx.r3 = destination;
    ctx.r4 = n;
    sub_82759220(ctx, base);
    auto& d = array_at(base, destination);
    d.last = copy_records(base, first, last, d.first);
  }
  ctx.r3 = destination;
}

// Assigns an instance list: r3 = destination, r4 = source. The destination
// keeps its storage while the source's records fit in it.
PPC_FUNC_IMPL(__imp__sub_82758B20) {
  const uint32_t destination = r32(ctx.r3);
  const uint32_t source = r32(ctx.r4);
  if (destination == source) return;
  const auto& s = array_at(base, source);
  const uint32_t s_first = s.first;
  const uint32_t s_last = s.last;
  auto& d = array_at(base, destination);
  const uint32_t d_first = d.first;
  const uint32_t count = (s_last - s_first) / kPartInstanceSize;
  const uint32_t d_capacity = (uint32_t{d.end} - d_first) / kPartInstanceSize;
  if (count == 0) {
    d.last = d_first;
  } else if (count <= d_capacity) {
    d.last = copy_records(base, s_first, s_last, d_first);
  } else {
    if (d_first != 0) free_storage(ctx, base, d_first);
    clear_words(base, destination);
    ctx.r3 = destination;
    ctx.r4 = count;
    sub_82759220(ctx, base);
    auto& fresh = array_at(base, destination);
    fresh.last = copy_records(base, s_first, s_last, fresh.first);
  }
}

// Gives an instance list fresh storage for n records: r3 = list, r4 = n;
// r3 = 1. A count past the limit raises the length error.
PPC_FUNC_IMPL(__imp__sub_82759220) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t n = r32(ctx.r4);
  if (n > kPartInstanceLimit) engine::vector_length_error(ctx, base);
  ctx.r4 = n;
  sub_82759C20(ctx, base);
  const uint32_t storage = r32(ctx.r3);
  auto& a = array_at(base, list);
  a.first = storage;
  a.last = storage;
  a.end = storage + n * kPartInstanceSize;
  ctx.r3 = 1;
}

// Storage for n PartInstance records: r4 = n; r3 = the storage.
PPC_FUNC_IMPL(__imp__sub_82759C20) { engine::vector_allocate(ctx, base, kRecords); }

// Storage for n instance lists: r4 = n; r3 = the storage.
PPC_FUNC_IMPL(__imp__sub_82759750) { engine::vector_allocate(ctx, base, kLists); }

// Copies the records [r3, r4) to r5 in ascending order; r3 = the end of the
// destination.
PPC_FUNC_IMPL(__imp__sub_8275A058) {
  ctx.r3 = copy_records(base, r32(ctx.r3), r32(ctx.r4), r32(ctx.r5));
}

// Writes r5 copies of the record at r6 into raw storage at r4; r3 = the end.
PPC_FUNC_IMPL(__imp__sub_827592A0) {
  uint32_t out = r32(ctx.r4);
  const uint32_t count = r32(ctx.r5);
  const uint32_t value = r32(ctx.r6);
  for (uint32_t i = 0; i < count; ++i, out += kPartInstanceSize) {
    copy_record(base, out, value);
  }
  ctx.r3 = out;
}

// Inserts one copy of the record at r6 before the position r4 of the list r3.
PPC_FUNC_IMPL(__imp__sub_827597C8) {
  ctx.r5 = 1;
  engine::vector_insert(ctx, base, kRecords);
}

// Inserts one record: r3 = result slot, r4 = list, r5 = position, r6 = the
// record. The result slot takes the position of the new record.
PPC_FUNC_IMPL(__imp__sub_82759118) {
  engine::vector_insert_one(ctx, base, [](PPCContext& c, uint8_t* b) { sub_827597C8(c, b); });
}

// Appends a copy of the record at r4 to the list r3.
PPC_FUNC_IMPL(__imp__sub_82758EC0) {
  engine::vector_push_back(ctx, base, kRecords,
                           [](PPCContext& c, uint8_t* b) { sub_82759118(c, b); });
}

// Destroys the instance lists r3: every list's storage and the array's own
// are freed and the words zeroed.
PPC_FUNC_IMPL(__imp__sub_827589F0) {
  const uint32_t array = r32(ctx.r3);
  const uint32_t first = array_at(base, array).first;
  const uint32_t last = array_at(base, array).last;
  for (uint32_t e = first; e < last; e += kInstanceListSize) destroy_list(ctx, base, e);
  if (first != 0) free_storage(ctx, base, first);
  clear_words(base, array);
}

// Copy-constructs the allocation-failure object: r3 = destination, r4 =
// source. The base class table and the source's message word.
PPC_FUNC_IMPL(__imp__sub_8275A6C8) {
  const uint32_t destination = r32(ctx.r3);
  const uint32_t message = guest::load_u32(base, r32(ctx.r4) + 4);
  guest::store_u32(base, destination, velra::crt::kFailureBaseClassTable);
  guest::store_u32(base, destination + 4, message);
}
