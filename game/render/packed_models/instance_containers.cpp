// The container operations of a `PackedModel`'s part instances: the array of
// instance lists and each list of 144-byte `PartInstance` records. Both
// element types run through one engine over a row that says how an element is
// sized, limited, copied, assigned, moved and destroyed.
//
// Storage grows by half its capacity (0, 1, 2, 3, 4, 6, 9, ...). A count past
// an element type's limit raises the container length error or the allocation
// failure; nothing in the title catches either, so when the raise returns the
// title ends here instead of going on with a size that wrapped around.
// A position that does not belong to its array raises the guest assertion
// trap (type 22) and the operation does nothing, since going on would move
// elements outside the array's storage.
#include "platform/crt/crt.h"
#include "render/packed_models/instance_containers.h"
#include "velra_pch.h"

using namespace velra::game;

namespace {

using guest::r32;

constexpr uint32_t kAssertionTrap = 22;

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

void swap_words(uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t offset = 4; offset < 16; offset += 4) {
    const uint32_t word = guest::load_u32(base, a + offset);
    guest::store_u32(base, a + offset, guest::load_u32(base, b + offset));
    guest::store_u32(base, b + offset, word);
  }
}

// The length error: it is raised, and the title ends when the raise returns.
[[noreturn]] void length_error(PPCContext& ctx, uint8_t* base) {
  sub_825CCCD8(ctx, base);
  velra::crt::end_title(3, "the raise of the container length error returned");
}

// The allocation failure of a count past the limit: an eight-byte failure
// object on the stack handed to the raise routine; the title ends when the
// raise returns, because the byte count would have wrapped around.
void allocation_failure(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t failure = frame.local(80);
  guest::store_u32(base, failure, velra::crt::kFailureClassTable);
  guest::store_u32(base, failure + 4, 0);
  ctx.r3 = failure;
  sub_825254E8(ctx, base);
  velra::crt::end_title(3, "the raise of the container allocation failure returned");
}

// How one element type behaves.
struct ElementKind {
  uint32_t size;
  uint32_t limit;
  bool owns_storage;  // an instance list; a PartInstance is plain data
  void (*allocate)(PPCContext&, uint8_t*);
};

constexpr ElementKind kLists{kInstanceListSize, kInstanceListLimit, true,
                             [](PPCContext& c, uint8_t* b) { sub_82759750(c, b); }};
constexpr ElementKind kRecords{kPartInstanceSize, kPartInstanceLimit, false,
                               [](PPCContext& c, uint8_t* b) { sub_82759C20(c, b); }};

uint32_t allocate(PPCContext& ctx, uint8_t* base, const ElementKind& kind, uint32_t n) {
  ctx.r4 = n;
  kind.allocate(ctx, base);
  return r32(ctx.r3);
}

void copy_construct(PPCContext& ctx, uint8_t* base, const ElementKind& kind, uint32_t dst,
                    uint32_t src) {
  if (!kind.owns_storage) {
    guest::copy_guest(base, dst, src, kind.size);
    return;
  }
  ctx.r3 = dst;
  ctx.r4 = src;
  sub_82759CA0(ctx, base);
}

void assign(PPCContext& ctx, uint8_t* base, const ElementKind& kind, uint32_t dst, uint32_t src) {
  if (!kind.owns_storage) {
    if (dst != src) guest::copy_guest(base, dst, src, kind.size);
    return;
  }
  ctx.r3 = dst;
  ctx.r4 = src;
  sub_82758B20(ctx, base);
}

// Moves an element into raw storage: lists swap their words with an empty
// list (the source is left empty), records are copied.
void move_construct(uint8_t* base, const ElementKind& kind, uint32_t dst, uint32_t src) {
  if (!kind.owns_storage) {
    guest::copy_guest(base, dst, src, kind.size);
    return;
  }
  clear_words(base, dst);
  swap_words(base, dst, src);
}

void destroy(PPCContext& ctx, uint8_t* base, const ElementKind& kind, uint32_t element) {
  if (kind.owns_storage) destroy_list(ctx, base, element);
}

// Whether a position belongs to the array and lies in [first, last].
bool valid_position(uint8_t* base, uint32_t array, uint64_t position) {
  const auto& a = array_at(base, array);
  const uint32_t element = static_cast<uint32_t>(position);
  return static_cast<uint32_t>(position >> 32) == array && element >= a.first && element <= a.last;
}

// Inserts n copies of the element at value before the position.
void insert_copies(PPCContext& ctx, uint8_t* base, const ElementKind& kind, uint32_t array,
                   uint64_t position, uint32_t n, uint32_t value) {
  // A position outside the array raises the assertion trap; moving elements
  // around it would write outside the array's storage, so nothing is inserted.
  if (!valid_position(base, array, position)) {
    guest::trap(ctx, kAssertionTrap);
    return;
  }
  guest::Frame frame(ctx, base, 80 + 144 + 16);
  // The value may be an element of this array: it is copied first.
  const uint32_t temporary = frame.local(80);
  if (kind.owns_storage) clear_words(base, temporary);
  copy_construct(ctx, base, kind, temporary, value);

  uint32_t pos = static_cast<uint32_t>(position);
  auto& a = array_at(base, array);
  const uint32_t first = a.first;
  const uint32_t last = a.last;
  const uint32_t size = (last - first) / kind.size;
  const uint32_t capacity = (uint32_t{a.end} - first) / kind.size;
  if (n != 0) {
    if (kind.limit - size < n) length_error(ctx, base);
    if (capacity < size + n) {
      uint32_t grown = kind.limit - capacity / 2 < capacity ? 0 : capacity + capacity / 2;
      if (grown < size + n) grown = size + n;
      const uint32_t storage = allocate(ctx, base, kind, grown);
      uint32_t out = storage;
      for (uint32_t e = first; e < pos; e += kind.size, out += kind.size) {
        move_construct(base, kind, out, e);
      }
      for (uint32_t i = 0; i < n; ++i, out += kind.size) {
        copy_construct(ctx, base, kind, out, temporary);
      }
      for (uint32_t e = pos; e < last; e += kind.size, out += kind.size) {
        move_construct(base, kind, out, e);
      }
      for (uint32_t e = first; e < last; e += kind.size) destroy(ctx, base, kind, e);
      if (first != 0) free_storage(ctx, base, first);
      auto& grown_array = array_at(base, array);
      grown_array.first = storage;
      grown_array.last = storage + (size + n) * kind.size;
      grown_array.end = storage + grown * kind.size;
    } else if ((last - pos) / kind.size < n) {
      // Fewer than n elements follow: they move n places up, copies fill the
      // gap after the old last, and the old places take the value.
      for (uint32_t e = pos; e < last; e += kind.size) {
        move_construct(base, kind, e + n * kind.size, e);
      }
      for (uint32_t e = last; e < pos + n * kind.size; e += kind.size) {
        copy_construct(ctx, base, kind, e, temporary);
      }
      array_at(base, array).last = last + n * kind.size;
      for (uint32_t e = pos; e < last; e += kind.size) assign(ctx, base, kind, e, temporary);
    } else {
      // The last n elements move into raw storage, the rest shift up from the
      // top down, and the n places from the position take the value.
      const uint32_t shift = n * kind.size;
      for (uint32_t e = last - shift; e < last; e += kind.size) {
        move_construct(base, kind, e + shift, e);
      }
      array_at(base, array).last = last + shift;
      for (uint32_t e = last - shift; e > pos;) {
        e -= kind.size;
        if (kind.owns_storage) {
          swap_words(base, e + shift, e);
        } else {
          guest::copy_guest(base, e + shift, e, kind.size);
        }
      }
      for (uint32_t e = pos; e < pos + shift; e += kind.size) {
        assign(ctx, base, kind, e, temporary);
      }
    }
  }
  destroy(ctx, base, kind, temporary);
}

void store_position(uint8_t* base, uint32_t slot, uint32_t array, uint32_t element) {
  guest::store_u32(base, slot, array);
  guest::store_u32(base, slot + 4, element);
}

// Copies the records [first, last) to the destination; answers its end.
uint32_t copy_records(uint8_t* base, uint32_t first, uint32_t last, uint32_t destination) {
  for (uint32_t e = first; e < last; e += kPartInstanceSize, destination += kPartInstanceSize) {
    guest::copy_guest(base, destination, e, kPartInstanceSize);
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
PPC_FUNC_IMPL(__imp__sub_827593F0) {
  insert_copies(ctx, base, kLists, r32(ctx.r3), ctx.r4, r32(ctx.r5), r32(ctx.r6));
}

// Erases the instance lists [first, last): r3 = result slot, r4 = instance
// lists, r5 = first position, r6 = last position. The lists after the range
// are assigned down into it, the lists left beyond the new end are freed and
// zeroed; the result slot takes the first position.
PPC_FUNC_IMPL(__imp__sub_82759300) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t array = r32(ctx.r4);
  const uint64_t from = ctx.r5;
  const uint64_t to = ctx.r6;
  store_position(base, slot, static_cast<uint32_t>(from >> 32), static_cast<uint32_t>(from));
  ctx.r3 = slot;
  // A range outside the array or inverted raises the assertion trap and
  // erases nothing: assigning from it would write outside the array.
  if (!valid_position(base, array, from) || !valid_position(base, array, to) ||
      static_cast<uint32_t>(from) > static_cast<uint32_t>(to)) {
    guest::trap(ctx, kAssertionTrap);
    return;
  }
  const uint32_t last = array_at(base, array).last;
  uint32_t out = static_cast<uint32_t>(from);
  for (uint32_t e = static_cast<uint32_t>(to); e < last;
       e += kInstanceListSize, out += kInstanceListSize) {
    assign(ctx, base, kLists, out, e);
  }
  for (uint32_t e = out; e < last; e += kInstanceListSize) destroy_list(ctx, base, e);
  array_at(base, array).last = out;
}

// Moves instance lists [r4, r5) into raw storage at r6: each destination
// starts empty and swaps words with its source, which is left empty.
// r3 = the end of the destination.
PPC_FUNC_IMPL(__imp__sub_8275A0D0) {
  const uint32_t last = r32(ctx.r5);
  uint32_t out = r32(ctx.r6);
  for (uint32_t e = r32(ctx.r4); e < last; e += kInstanceListSize, out += kInstanceListSize) {
    move_construct(base, kLists, out, e);
  }
  ctx.r3 = out;
}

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
  if (n > kPartInstanceLimit) length_error(ctx, base);
  const uint32_t storage = allocate(ctx, base, kRecords, n);
  auto& a = array_at(base, list);
  a.first = storage;
  a.last = storage;
  a.end = storage + n * kPartInstanceSize;
  ctx.r3 = 1;
}

// Storage for n PartInstance records: r4 = n; r3 = the storage.
PPC_FUNC_IMPL(__imp__sub_82759C20) {
  const uint32_t n = r32(ctx.r4);
  if (n > kPartInstanceLimit) allocation_failure(ctx, base);
  ctx.r3 = n * kPartInstanceSize;
  sub_829A5078(ctx, base);
}

// Storage for n instance lists: r4 = n; r3 = the storage.
PPC_FUNC_IMPL(__imp__sub_82759750) {
  const uint32_t n = r32(ctx.r4);
  if (n > kInstanceListLimit) allocation_failure(ctx, base);
  ctx.r3 = n * kInstanceListSize;
  sub_829A5078(ctx, base);
}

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
    guest::copy_guest(base, out, value, kPartInstanceSize);
  }
  ctx.r3 = out;
}

// Inserts one copy of the record at r6 before the position r4 of the list r3.
PPC_FUNC_IMPL(__imp__sub_827597C8) {
  insert_copies(ctx, base, kRecords, r32(ctx.r3), ctx.r4, 1, r32(ctx.r6));
}

// Inserts one record: r3 = result slot, r4 = list, r5 = position, r6 = the
// record. The result slot takes the position of the new record.
PPC_FUNC_IMPL(__imp__sub_82759118) {
  const uint32_t slot = r32(ctx.r3);
  const uint32_t list = r32(ctx.r4);
  const uint64_t position = ctx.r5;
  const uint32_t offset = static_cast<uint32_t>(position) - array_at(base, list).first;
  ctx.r3 = list;
  ctx.r4 = position;
  ctx.r5 = 1;
  sub_827597C8(ctx, base);
  store_position(base, slot, list, array_at(base, list).first + offset);
  ctx.r3 = slot;
}

// Appends a copy of the record at r4 to the list r3.
PPC_FUNC_IMPL(__imp__sub_82758EC0) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t value = r32(ctx.r4);
  auto& a = array_at(base, list);
  const uint32_t last = a.last;
  if (a.first != 0 && last < a.end) {
    guest::copy_guest(base, last, value, kPartInstanceSize);
    a.last = last + kPartInstanceSize;
    return;
  }
  guest::Frame frame(ctx, base, 96);
  ctx.r3 = frame.local(80);
  ctx.r4 = list;
  ctx.r5 = container_position(list, last);
  ctx.r6 = value;
  sub_82759118(ctx, base);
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
