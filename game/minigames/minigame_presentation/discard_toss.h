// The kind-2 presentation object of the card table: a player's discarded
// cards fly one after another onto the pile of tossed cards. One timeline
// (start, chain the next card at step 4, land at step 6, done once every card
// has landed) serves the seat view and the close view; they differ in their
// record, sound parameter, resting row and in how a flying card is drawn.
// Main thread only, inside the minigame's draw.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::minigame_presentation {

using engine::GuestVec4;
using guest::be;

// One card's flight (32 bytes).
struct CardTossFlight {
  be<uint32_t> step;  // +0: 0 = not flying yet; held at 5 or 6 after landing
  uint8_t landed;     // +4: joined the pile, or not tossed
  uint8_t unused5[3];
  uint8_t flying;  // +8: started
  uint8_t unused9[7];
  GuestVec4 landing;  // +16: chosen at the start
};
static_assert(sizeof(CardTossFlight) == 32);

// A slot's toss (176 bytes, four at 0x83A92F60).
struct CardTossRecord {
  be<uint32_t> started;  // +0
  uint8_t done;          // +4: AND of the landed bytes, recomputed every call
  uint8_t unused5[11];
  CardTossFlight flights[5];  // +16
};
static_assert(sizeof(CardTossRecord) == 176);
static_assert(offsetof(CardTossRecord, flights) == 16);

constexpr uint32_t kCardTossRecords = 0x83A92F60;
constexpr uint32_t kCloseTossSlot = 2;

}  // namespace velra::game::minigame_presentation
