// The per-card records of the card table's 3D presentation inside the
// CasinoTableView (guest 0x83A920E0): the pop-in entries of the cards, their
// landing springs and the per-seat card row records. A card is (seat 0-3,
// card 0-4), index 5 x seat + card in the per-card tables. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::minigame_presentation {

using guest::be;

constexpr uint32_t kElementSeats = 4;
constexpr uint32_t kElementCards = 5;

// The pop-in of one card (a kind-1 presentation object), 20 at +15520.
struct ElementEffectEntry {
  be<int32_t> steps;  // +0: frames the pop-in has run
  uint8_t done;       // +4: set from the fourth frame on
  uint8_t unused5[3];
  // +8: set while the pop-in runs; the callers run it only while set and the
  // resting draws leave the card out meanwhile.
  uint8_t shown;
  uint8_t unused9[3];
};
static_assert(sizeof(ElementEffectEntry) == 12);
static_assert(offsetof(ElementEffectEntry, shown) == 8);
constexpr uint32_t kElementEffects = 0x83A95D80;

// The landing spring of one card, 20 at +15760 (the layout that step_spring
// of card_placement.h steps).
struct ElementSpring {
  be<float> displacement;
  be<float> velocity;
  be<float> acceleration;
  be<float> stiffness;
  be<float> damping;
};
static_assert(sizeof(ElementSpring) == 20);
constexpr uint32_t kElementSprings = 0x83A95E70;

// A seat's card row (a kind-5 presentation object), four at +7856: a
// snapshot of the player's PokerSeat +0..+143 taken when the row was made.
struct ElementRowRecord {
  be<uint32_t> frames;  // +0: close view only
  uint8_t done;         // +4: set once the row has settled
  uint8_t unused5[3];
  be<uint32_t> phase;   // +8: close view only
  uint8_t pieces[144];  // +12: five 24-byte card entries, +120 the count
};
static_assert(sizeof(ElementRowRecord) == 156);
constexpr uint32_t kElementRows = 0x83A93F90;
constexpr uint32_t kRowPieces = offsetof(ElementRowRecord, pieces);

// The element position tables (16-byte screen points, five a seat) by the
// layout flag.
constexpr uint32_t kElementPoints[2] = {0x83A96050, 0x83A961E0};

constexpr uint32_t element_index(uint32_t seat, uint32_t card) {
  return kElementCards * seat + card;
}
constexpr uint32_t effect_entry(uint32_t seat, uint32_t card) {
  return kElementEffects + sizeof(ElementEffectEntry) * element_index(seat, card);
}
constexpr uint32_t element_spring(uint32_t seat, uint32_t card) {
  return kElementSprings + sizeof(ElementSpring) * element_index(seat, card);
}

}  // namespace velra::game::minigame_presentation
