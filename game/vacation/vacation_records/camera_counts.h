// The kept counts of the two type-10 items, the cameras 625 and 627: each
// girl has a pair of bytes in the GameStateBlock (type10_counts), item 625's
// count in the first byte and item 627's in the second. The new-game
// defaults write the pair; marking a camera owned and taking one out of
// storage read and write it through the same index. Main thread only.
#pragma once

#include <cstdint>

#include "ppc/records/game_state_block.h"

namespace velra::game::vacation {

constexpr uint32_t kFirstCamera = 625, kSecondCamera = 627;

// The byte of a girl's pair that keeps `item`'s count (any type-10 item
// other than 627 shares the first camera's byte).
constexpr uint32_t camera_count_index(uint32_t item) { return item == kSecondCamera ? 1 : 0; }

// Girl g's (0 to 8) kept count of `item` in the live block.
inline uint8_t& camera_count(uint8_t* base, uint32_t girl, uint32_t item) {
  return records::game_state(base).type10_counts[girl][camera_count_index(item)];
}

}  // namespace velra::game::vacation
