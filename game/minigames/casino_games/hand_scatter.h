// The scatter of a finished hand: the record of each hand slot that keeps
// the copies and the flights of the hand's cards while they fly off the
// table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::casino_games {

// One card of a scattered hand: the model words of its card entry, copied
// when the scatter starts, and its flight in screen space.
struct ScatterCard {
  guest::be<float> position[4];  // +0 screen x, y, depth (w carried along)
  guest::be<float> velocity[4];  // +16 added to the position every frame
  guest::be<float> angles[4];    // +32 about X, Y, Z, in the stored angle units
  guest::be<float> spin[4];      // +48 added to the angles every frame
  guest::be<uint32_t> rank;      // +64 card entry word +0
  guest::be<uint32_t> suit;      // +68 card entry word +8
  guest::be<uint32_t> back;      // +72 card entry word +12 (the model set)
  uint8_t pad[4];
};
static_assert(sizeof(ScatterCard) == 80);
static_assert(offsetof(ScatterCard, spin) == 48 && offsetof(ScatterCard, rank) == 64);

constexpr uint32_t kScatterCardSlots = 15;  // as many as a hand holds

// The scatter of one hand slot (3 x table position + hand).
struct HandScatterRecord {
  guest::be<int32_t> counter;  // +0 frames drawn; 0 before the first
  uint8_t done;                // +4 set once the cards have flown off
  uint8_t started;             // +5 set by the player's first frame
  uint8_t pad0[10];
  guest::be<uint32_t> follow_up;  // +16 non-zero: the end moves the player's highlight on
  uint8_t pad1[12];
  ScatterCard cards[kScatterCardSlots];  // +32
  guest::be<uint32_t> count;             // +1232 cards copied at the first frame
  uint8_t pad2[12];
};
static_assert(sizeof(HandScatterRecord) == 1248);
static_assert(offsetof(HandScatterRecord, follow_up) == 16 &&
              offsetof(HandScatterRecord, cards) == 32 &&
              offsetof(HandScatterRecord, count) == 1232);

constexpr uint32_t kHandScatterBase = 0x832CFE10;

constexpr uint32_t hand_scatter_address(uint32_t slot) {
  return kHandScatterBase + sizeof(HandScatterRecord) * slot;
}

}  // namespace velra::game::casino_games
