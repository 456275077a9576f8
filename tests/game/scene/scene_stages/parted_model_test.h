// Records of parted model fixtures: part objects and the link nodes of their
// model data.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::test {

// A part object at `at`: class table `table`, part id `id`.
inline uint32_t put_part_object(uint8_t* base, uint32_t at, uint32_t table, uint32_t id) {
  guest::store_u32(base, at, table);
  guest::store_u32(base, at + 20, id);
  return at;
}

// The link node of part `id` at nodes + 0x100 * id, listed in `pointers`.
inline void put_link_node(uint8_t* base, uint32_t pointers, uint32_t nodes, uint32_t id,
                          int16_t first, int16_t second) {
  const uint32_t n = nodes + 0x100 * id;
  guest::store_u32(base, pointers + 4 * id, n);
  guest::store_u16(base, n + 144, static_cast<uint16_t>(first));
  guest::store_u16(base, n + 146, static_cast<uint16_t>(second));
}

}  // namespace velra::test
