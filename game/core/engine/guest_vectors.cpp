// The dynamic-array engine of the name lists, matrix arrays, instance lists
// and part-instance records. Iterators
// that do not belong to their vector, or lie outside [first, last], raise the
// guest trap of type 22 and the operation does nothing further: going on
// would move elements outside the vector's storage. The out-of-range, length
// and allocation errors end the program once their raise returns, because
// nothing in the title catches them.
#include "core/engine/guest_vectors.h"

#include "platform/crt/crt.h"

namespace velra::game::engine {
namespace {

using guest::r32;

// The words of a vector; the byte at +0 has no content.
struct VectorWords {
  uint8_t pad0[4];
  guest::be<uint32_t> first, last, end;
};
// These fields are laid straight over guest memory, so the struct must keep the exact 16-byte
// layout, big-endian words included.
static_assert(sizeof(VectorWords) == 16);

VectorWords& vector_at(uint8_t* base, uint32_t vector) {
  return guest::at<VectorWords>(base, vector);
}

// The high word must name this vector and the low word must lie in [first, last]. The last
// position counts as valid because it is the place to append and the upper bound of an erase.
// Whether the address falls on an element boundary is not tested, so callers must pass one that
// does.
bool valid_iterator(uint8_t* base, uint32_t vector, uint64_t iterator) {
  const auto& v = vector_at(base, vector);
  const uint32_t element = static_cast<uint32_t>(iterator);
  return static_cast<uint32_t>(iterator >> 32) == vector && element >= v.first && element <= v.last;
}

void destroy_range(PPCContext& ctx, uint8_t* base, const VectorElement& kind, uint32_t from,
                   uint32_t to) {
  if (kind.destroy == nullptr) return;
  for (uint32_t e = from; e < to; e += kind.size) kind.destroy(ctx, base, e);
}

}  // namespace

// The size is computed from the two pointers. With 28-byte elements, first 0x1000 and last 0x1054
// give size 3, and index 2 yields 0x1038. The index is unsigned, so a negative one fails as a huge
// value, and a vector without storage fails for every index.
void vector_access(PPCContext& ctx, uint8_t* base, const VectorElement& kind) {
  const uint32_t vector = r32(ctx.r3), index = r32(ctx.r4);
  const auto& v = vector_at(base, vector);
  const uint32_t first = v.first;
  if (first == 0 || (uint32_t{v.last} - first) / kind.size <= index) {
    sub_825CC370(ctx, base);
    velra::crt::end_title(3, "the raise of the vector out-of-range error returned");
  }
  ctx.r3 = first + kind.size * index;
}

void vector_erase(PPCContext& ctx, uint8_t* base, const VectorElement& kind) {
  const uint32_t result = r32(ctx.r3), vector = r32(ctx.r4);
  const uint64_t from = ctx.r5, to = ctx.r6;
  // The result iterator is written before the checks, so it holds the start position even when the
  // trap is raised.
  guest::store_u32(base, result, static_cast<uint32_t>(from >> 32));
  guest::store_u32(base, result + 4, static_cast<uint32_t>(from));
  ctx.r3 = result;
  if (!valid_iterator(base, vector, from) || !valid_iterator(base, vector, to) ||
      static_cast<uint32_t>(from) > static_cast<uint32_t>(to)) {
    guest::trap(ctx, kIteratorTrap);
    return;
  }
  const uint32_t last = vector_at(base, vector).last;
  uint32_t out = static_cast<uint32_t>(from);
  // Erasing [1, 3) of five elements assigns 3 to 1 and 4 to 2; `out` then stands at 3, so the old
  // 3 and 4 are destroyed and 3 becomes the end. An empty range assigns each tail element to
  // itself, which the row's assign must tolerate.
  for (uint32_t e = static_cast<uint32_t>(to); e < last; e += kind.size, out += kind.size) {
    kind.assign(ctx, base, out, e);
  }
  destroy_range(ctx, base, kind, out, last);
  vector_at(base, vector).last = out;
  // The element routines work on the same registers, so r3 is set again after them.
  ctx.r3 = result;
}

void vector_insert(PPCContext& ctx, uint8_t* base, const VectorElement& kind) {
  const uint32_t vector = r32(ctx.r3), count = r32(ctx.r5), value = r32(ctx.r6);
  const uint64_t iterator = ctx.r4;
  if (!valid_iterator(base, vector, iterator)) {
    guest::trap(ctx, kIteratorTrap);
    return;
  }
  guest::Frame frame(ctx, base, 80 + kLargestVectorElement + 16);
  const uint32_t temporary = frame.local(80);
  kind.copy(ctx, base, temporary, value);

  const uint32_t pos = static_cast<uint32_t>(iterator);
  const auto& v = vector_at(base, vector);
  const uint32_t first = v.first, last = v.last;
  const uint32_t size = (last - first) / kind.size;
  const uint32_t capacity = (uint32_t{v.end} - first) / kind.size;
  if (count != 0) {
    // Subtracting from the limit avoids the wrap that size + count could suffer. The call does not
    // return, so the sums below stay within the limit.
    if (kind.limit - size < count) vector_length_error(ctx, base);
    const uint32_t shift = count * kind.size;
    if (capacity < size + count) {
      // Capacity 10 grows to 15. If half as much again would pass the limit, 0 is chosen and the
      // next line takes exactly what is needed; that line also serves small vectors, where
      // capacity 1 would otherwise stay 1.
      uint32_t grown = kind.limit - capacity / 2 < capacity ? 0 : capacity + capacity / 2;
      if (grown < size + count) grown = size + count;
      ctx.r4 = grown;
      kind.allocate(ctx, base);
      const uint32_t storage = r32(ctx.r3);
      uint32_t out = storage;
      for (uint32_t e = first; e < pos; e += kind.size, out += kind.size) kind.move(base, out, e);
      for (uint32_t i = 0; i < count; ++i, out += kind.size) kind.copy(ctx, base, out, temporary);
      for (uint32_t e = pos; e < last; e += kind.size, out += kind.size) kind.move(base, out, e);
      // A move leaves its source to be destroyed, so the old elements are destroyed here before
      // their storage is freed.
      destroy_range(ctx, base, kind, first, last);
      if (first != 0) {
        ctx.r3 = first;
        sub_829EE200(ctx, base);
      }
      auto& grown_vector = vector_at(base, vector);
      grown_vector.first = storage;
      grown_vector.last = storage + (size + count) * kind.size;
      grown_vector.end = storage + grown * kind.size;
    } else if (last - pos < shift) {
      // Fewer than `count` elements follow: they move into raw storage past
      // the copies that fill the gap after the old last; their old places
      // take the value.
      for (uint32_t e = pos; e < last; e += kind.size) kind.move(base, e + shift, e);
      // Places from the old last on are raw and need copy; those before it still hold live
      // elements and need assign. With four elements, position 3 and count 2, element 3 moves to
      // 5, place 4 is copied and place 3 assigned.
      for (uint32_t e = last; e < pos + shift; e += kind.size) kind.copy(ctx, base, e, temporary);
      vector_at(base, vector).last = last + shift;
      for (uint32_t e = pos; e < last; e += kind.size) kind.assign(ctx, base, e, temporary);
    } else {
      // The last `count` elements move into raw storage, the rest move back
      // from the top down, and the places from the iterator take the value.
      for (uint32_t e = last - shift; e < last; e += kind.size) kind.move(base, e + shift, e);
      vector_at(base, vector).last = last + shift;
      // With six elements, position 0 and count 2, elements 4 and 5 have gone to 6 and 7; now 3
      // swaps with 5, 2 with 4, 1 with 3 and 0 with 2. Going upward would displace elements not
      // yet shifted.
      for (uint32_t e = last - shift; e > pos;) {
        e -= kind.size;
        kind.swap(base, e + shift, e);
      }
      for (uint32_t e = pos; e < pos + shift; e += kind.size) {
        kind.assign(ctx, base, e, temporary);
      }
    }
  }
  // The temporary is built even for count 0, so it is destroyed on that path too.
  if (kind.destroy != nullptr) kind.destroy(ctx, base, temporary);
}

void vector_insert_one(PPCContext& ctx, uint8_t* base, VectorInsertRoutine insert) {
  const uint32_t result = r32(ctx.r3), vector = r32(ctx.r4);
  const uint64_t iterator = ctx.r5;
  // The insert may replace the storage, so the position is kept as a byte offset and added to the
  // new first afterwards. The value's address stays in r6 for the routine.
  const uint32_t offset = static_cast<uint32_t>(iterator) - vector_at(base, vector).first;
  ctx.r3 = vector;
  ctx.r4 = iterator;
  ctx.r5 = 1;
  insert(ctx, base);
  guest::store_u32(base, result, vector);
  guest::store_u32(base, result + 4, vector_at(base, vector).first + offset);
  ctx.r3 = result;
}

void vector_push_back(PPCContext& ctx, uint8_t* base, const VectorElement& kind,
                      VectorInsertRoutine insert_one) {
  const uint32_t vector = r32(ctx.r3), value = r32(ctx.r4);
  auto& v = vector_at(base, vector);
  const uint32_t last = v.last;
  if (v.first != 0 && last < v.end) {
    kind.copy(ctx, base, last, value);
    vector_at(base, vector).last = last + kind.size;
    return;
  }
  guest::Frame frame(ctx, base, 0x70);
  // `insert_one` writes an iterator through r3; nothing here needs it, so it goes to a scratch
  // slot in this frame.
  ctx.r3 = frame.local(0x50);
  ctx.r4 = vector;
  ctx.r5 = vector_iterator(vector, last);
  ctx.r6 = value;
  insert_one(ctx, base);
}

void vector_move_range(PPCContext& ctx, uint8_t* base, const VectorElement& kind) {
  const uint32_t last = r32(ctx.r5);
  uint32_t out = r32(ctx.r6);
  for (uint32_t e = r32(ctx.r4); e < last; e += kind.size, out += kind.size)
    kind.move(base, out, e);
  ctx.r3 = out;
}

void vector_length_error(PPCContext& ctx, uint8_t* base) {
  sub_825CCCD8(ctx, base);
  velra::crt::end_title(3, "the raise of the vector length error returned");
}

void vector_allocate(PPCContext& ctx, uint8_t* base, const VectorElement& kind) {
  const uint32_t count = r32(ctx.r4);
  if (count > kind.limit) {
    guest::Frame frame(ctx, base, 112);
    const uint32_t failure = frame.local(80);
    guest::store_u32(base, failure, velra::crt::kFailureClassTable);
    guest::store_u32(base, failure + 4, 0);
    ctx.r3 = failure;
    sub_825254E8(ctx, base);
    velra::crt::end_title(3, "the raise of the vector allocation failure returned");
  }
  // The product is 32 bits wide, so a row's limit times its size must fit in 32 bits.
  ctx.r3 = count * kind.size;
  sub_829A5078(ctx, base);
}

}  // namespace velra::game::engine
