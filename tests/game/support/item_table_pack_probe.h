// Tells whether the live item tables were packed into the game-state block,
// as every play-time commit does before a save: a marker in the last byte of
// the live shop stock that only the packing copies into the block.
#pragma once

#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::test {

constexpr uint32_t kLiveStockMarker = 0x834209F8 + 793;
constexpr uint32_t kPackedStockMarker = 0x83986D98 + 11742 + 793;
constexpr uint8_t kStockMarker = 0x5A;

// Places the marker in the live stock and clears its packed copy.
inline void arm_pack_probe(uint8_t* base) {
  guest::store_u8(base, kLiveStockMarker, kStockMarker);
  guest::store_u8(base, kPackedStockMarker, 0);
}
// Whether a packing ran since the probe was armed.
inline bool tables_packed(const uint8_t* base) {
  return guest::load_u8(base, kPackedStockMarker) == kStockMarker;
}

}  // namespace velra::test
