// The animated element record of a location scene class: bound to its
// elements and to its section of the location's data block, its elements'
// start values set, published as the slot's element record, and the item
// settings of the class's scene items written from a table of pairs.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

struct EntrySetRow {
  uint32_t record;         // the element record (an object with a class table)
  uint32_t elements;       // its 176-byte elements
  uint32_t element_count;  // +156
  uint32_t section_word;   // offset of the word, in the data block, that locates its section
  uint32_t start_float;    // floats +12 and +16 of every element
  uint32_t third_float;    // float +20 of every element, set only with elements and section
  uint32_t settings;       // (item index, value) word pairs
  uint32_t setting_count;
  // Not 0: element i takes the float at third_float + i x this stride.
  uint32_t third_float_stride = 0;
  uint32_t setting_stride = 8;  // bytes from one (item index, value) pair to the next
};

// r3 = the scene object (+4 item array, +36 location index).
void entry_set(PPCContext& ctx, uint8_t* base, const EntrySetRow& row);

}  // namespace velra::game::location_scenes
