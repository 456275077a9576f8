// Display handles of the blackjack table: the 32-bit word that names a
// running card or hand animation, and the animation records the handles
// address. The rules store a handle in a card's or a hand's display word; the
// draw routines choose how to draw by its kind and set the record's done byte
// (+4) when the animation ends; the draw entry then clears the word.
//
// Handle layout: bits 31..27 the display kind, 26..24 an index e (a table
// position), 23..19 an index d (a hand slot or hand), 18..0 zero. A word of 0
// is a settled card or hand.
#pragma once

#include <cstdint>

#include "minigames/casino_games/casino_table.h"

namespace velra::game::casino_games {

enum DisplayKind : uint32_t {
  kDisplaySettled = 0,
  kDisplayDealFirst = 1,  // kinds 1 to 5: a card dealt to table position kind - 1
  kDisplayDealDealer = 6,
  kDisplaySplitSlide = 7,
  kDisplayHoleCardReveal = 8,
  kDisplayScatter = 9,
  kDisplayFade = 10,
};

constexpr uint32_t display_kind(uint32_t handle) { return handle >> 27; }
constexpr uint32_t display_e(uint32_t handle) { return (handle >> 24) & 7; }
constexpr uint32_t display_d(uint32_t handle) { return (handle >> 19) & 31; }

// Animation records named by a handle; each has its done byte at +4.
constexpr uint32_t kDealAnimRecords = 0x832CFAB0;  // 48 bytes, slot 3 x position + hand
constexpr uint32_t kDealAnimRecordSize = 48;
constexpr uint32_t kDealAnimPositions = 6;           // table positions 0 to 4 and the dealer (5)
constexpr uint32_t kSplitSlideRecords = 0x832BDF30;  // 16 bytes per table position
constexpr uint32_t kSplitSlideRecordSize = 16;
constexpr uint32_t kHoleCardReveal = 0x832BE074;      // its done byte is at +4
constexpr uint32_t kHandScatterRecords = 0x832CFE10;  // 1,248 bytes, slot 3 x position + hand
constexpr uint32_t kHandScatterRecordSize = 1248;
constexpr uint32_t kHandFadeRecords = 0x832BDF14;  // 8 bytes per player hand
constexpr uint32_t kHandFadeRecordSize = 8;
constexpr uint32_t kAnimDone = 4;  // done byte of every record

constexpr uint32_t kTablePositions = 5;  // seats' table positions (the dealer's is 5)

constexpr uint32_t hand_slot(uint32_t position, uint32_t hand) {
  return kHandSlotsPerPosition * position + hand;
}
constexpr uint32_t scatter_record(uint32_t slot) {
  return kHandScatterRecords + kHandScatterRecordSize * slot;
}

}  // namespace velra::game::casino_games
