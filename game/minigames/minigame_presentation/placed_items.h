// The ring of the last twenty items that came to rest on the card table;
// the table's 3D driver draws every valid slot each frame as a model at the
// slot's position, turned by its rotation angles. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::minigame_presentation {

using guest::be;

constexpr uint32_t kPlacedItemRing = 0x83A92B90;
constexpr uint32_t kPlacedItemSlots = 20;

struct PlacedItem {
  be<float> position[4];  // y is the slot's height in ring order
  be<float> angles[4];    // radians; w not written
  be<uint32_t> first_word;
  be<uint32_t> second_word;
  uint8_t unwritten_40[8];
};
static_assert(sizeof(PlacedItem) == 48);
static_assert(offsetof(PlacedItem, angles) == 16);
static_assert(offsetof(PlacedItem, first_word) == 32);

struct PlacedItemRing {
  PlacedItem slots[kPlacedItemSlots];
  be<uint32_t> used;          // counts up and stays at 20
  be<uint32_t> next;          // slot of the next record, wraps to 0
  be<uint32_t> scatter_rise;  // raises new scatter positions (written by the item flights)
};
static_assert(offsetof(PlacedItemRing, used) == 0x83A92F50 - kPlacedItemRing);
static_assert(offsetof(PlacedItemRing, scatter_rise) == 0x83A92F58 - kPlacedItemRing);

}  // namespace velra::game::minigame_presentation
