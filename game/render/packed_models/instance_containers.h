// The dynamic arrays a `PackedModel` keeps its part instances in: an array of
// instance lists (16-byte elements, one per part), each list an array of
// 144-byte `PartInstance` records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game {

using guest::be;

// The guest container library's dynamic array. An array with first = 0 is
// empty and owns no storage.
struct DynamicArray {
  uint8_t tag;         // +0 no content
  uint8_t pad[3];      // +1
  be<uint32_t> first;  // +4 the first element
  be<uint32_t> last;   // +8 one past the last element
  be<uint32_t> end;    // +12 one past the storage
};
static_assert(offsetof(DynamicArray, first) == 4);
static_assert(offsetof(DynamicArray, last) == 8);
static_assert(offsetof(DynamicArray, end) == 12);
static_assert(sizeof(DynamicArray) == 16);

constexpr uint32_t kInstanceListSize = 16;
constexpr uint32_t kInstanceListLimit = 0x0FFFFFFF;
constexpr uint32_t kPartInstanceSize = 144;
constexpr uint32_t kPartInstanceLimit = 0x01C71C71;

// A position argument: the array's address in the high word, the element's in
// the low word.
constexpr uint64_t container_position(uint32_t array, uint32_t element) {
  return (uint64_t{array} << 32) | element;
}

}  // namespace velra::game
