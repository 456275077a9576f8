// One engine for the guest container library's dynamic arrays: the node
// name lists (28-byte text strings) and the matrix arrays (64-byte matrices)
// of the location scenes and engine models, and the packed models' instance
// lists (16-byte arrays) and their 144-byte part-instance records. A row
// says how an element is sized, limited, allocated, copied, assigned, moved
// and destroyed; the operations are the same for all of them.
//
// A vector is {+4 first, +8 last, +12 end of storage}; an
// iterator is one 64-bit register with the vector's address in the high
// word and the element's in the low word. Storage grows by half its
// capacity, at least to what is needed.
#pragma once

#include <cstdint>

#include "velra_pch.h"

namespace velra::game::engine {

struct VectorElement {
  uint32_t size;   // bytes of one element, at most kLargestVectorElement
  uint32_t limit;  // the longest vector; a longer one raises the length error
  // Storage for r4 elements, address in r3 (the type's own allocation routine).
  void (*allocate)(PPCContext&, uint8_t*);
  // Constructs a copy of `from` in raw storage at `to`.
  void (*copy)(PPCContext&, uint8_t*, uint32_t to, uint32_t from);
  // Assigns `from` to the live element `to`.
  void (*assign)(PPCContext&, uint8_t*, uint32_t to, uint32_t from);
  // Moves `from` into raw storage at `to`; what is left at `from` is still
  // destroyed later.
  void (*move)(uint8_t*, uint32_t to, uint32_t from);
  // Exchanges two live elements.
  void (*swap)(uint8_t*, uint32_t a, uint32_t b);
  // Destroys a live element (nullptr: nothing to release).
  void (*destroy)(PPCContext&, uint8_t*, uint32_t element);
};

// The guest trap type of a failed iterator check.
constexpr uint32_t kIteratorTrap = 22;

// The largest element a row may describe: insert copies the value into a
// temporary of this size on the guest stack.
constexpr uint32_t kLargestVectorElement = 144;

constexpr uint64_t vector_iterator(uint32_t vector, uint32_t element) {
  return (uint64_t{vector} << 32) | element;
}

// Range-checked access: r3 = vector, r4 = index; r3 = the element. An index
// at or past the size ends the program with the out-of-range error.
void vector_access(PPCContext& ctx, uint8_t* base, const VectorElement& kind);
// Erase [r5, r6) of vector r4: the tail is assigned down, the vacated
// elements destroyed; the iterator at r3 takes r5, r3 = its address.
void vector_erase(PPCContext& ctx, uint8_t* base, const VectorElement& kind);
// Insert r5 copies of the element at r6 before iterator r4 of vector r3.
// The value is copied first, so it may be an element of the vector.
void vector_insert(PPCContext& ctx, uint8_t* base, const VectorElement& kind);
// The type's own insert routine: r5 copies of r6 before iterator r4 of
// vector r3.
using VectorInsertRoutine = void (*)(PPCContext&, uint8_t*);
// Insert one copy of the element at r6 before iterator r5 of vector r4
// through `insert`; the iterator at r3 takes the new element, r3 = its
// address.
void vector_insert_one(PPCContext& ctx, uint8_t* base, VectorInsertRoutine insert);
// Append a copy of the element at r4 to vector r3: built in place while the
// storage has room, else through `insert_one` (the type's routine of the
// form of vector_insert_one) at the end, which grows the storage.
void vector_push_back(PPCContext& ctx, uint8_t* base, const VectorElement& kind,
                      VectorInsertRoutine insert_one);
// Move the elements [r4, r5) into raw storage at r6; r3 = the end of the
// destination.
void vector_move_range(PPCContext& ctx, uint8_t* base, const VectorElement& kind);
// Storage for r4 elements from operator new, address in r3; a count past
// the limit ends the program with the allocation failure.
void vector_allocate(PPCContext& ctx, uint8_t* base, const VectorElement& kind);
// Raises the length error of a count past an element type's limit; the
// program ends when the raise returns.
[[noreturn]] void vector_length_error(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::engine
