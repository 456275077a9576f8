// What the table's decision routines share: the hand under decision (hand
// +7504 of the seat at table position +7500), its hard and soft-counted
// values, the characters' rows of decision words in the image's data, the
// decision codes, and the 0-to-9 draw of the engine's generator that every
// random choice of a computer character uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"
#include "minigames/casino_games/casino_table.h"
#include "minigames/casino_games/table_hands.h"
#include "velra_pch.h"

namespace velra::game::casino_games {

// ---- Option codes: what the rules allow for the hand under decision ----

enum TableOption : int32_t {
  kOptionNone = 0,        // no hand to decide for
  kOptionFirstCards = 1,  // surrender, double, hit, stand
  kOptionSplitCards = 2,  // double, hit, stand
  kOptionHitStand = 3,
  kOptionPair = 4,  // split or decline
  kOptionInsurance = 5,
  kOptionEvenMoney = 6,
};

// ---- Action codes: the player's and the computer characters' choices ----

enum TableAction : int32_t {
  kActionNone = 0,
  kActionHit = 1,
  kActionStand = 2,
  kActionDouble = 3,
  kActionSurrender = 4,
  kActionSplit = 5,
  kActionInsurance = 6,
  kActionEvenMoney = 7,
  kActionDecline = 8,
};

// ---- Strategy codes of the tables, and what a deviation turns them into ----

enum StrategyCode : int32_t {
  kCodeNoSplit = 0,
  kCodeSplit = 3,
  kCodeHit = 4,
  kCodeStand = 5,
  kCodeDoubleOrHit = 6,
  kCodeDoubleOrStand = 7,
};

// Surrender decision of a computer seat (seat word +1028).
enum SurrenderChoice : int32_t {
  kSurrenderUndecided = 0,
  kSurrenderNo = 1,
  kSurrenderYes = 2,
};

// Point value of the dealer's first card (word +4 of the dealer's first slot).
constexpr uint32_t kDealerUpValue =
    offsetof(CasinoTableState, dealer) + offsetof(CasinoCard, points);
static_assert(kDealerUpValue == 7168);

// ---- The characters' decision words: 48-byte rows, one per character ----

constexpr uint32_t kCharacterRowSize = 48;

// Adherence to the strategy tables, 0 to 10 (character 0's words).
constexpr uint32_t kSurrenderAdherence = 0x82D71BF8;
constexpr uint32_t kInsuranceAdherence = 0x82D71BFC;
constexpr uint32_t kEvenMoneyAdherence = 0x82D71C00;
constexpr uint32_t kDoubleAdherence = 0x82D71C04;
constexpr uint32_t kSplitAdherence = 0x82D71C08;
// Chances in tenths of turning a code into another.
constexpr uint32_t kHitToStandChance = 0x82D71C0C;  // hit becomes stand on 14 to 16
constexpr uint32_t kToDoubleChance = 0x82D71C10;    // hit or stand becomes a double
constexpr uint32_t kToSplitChance = 0x82D71C14;     // no split becomes a split
constexpr uint32_t kToNoSplitChance = 0x82D71C18;   // a split of 16 is given up

// The word of character c's row; a character outside 0 to 8 has no row, and
// its words count as 0 (a seat without a character reads nothing past the
// nine rows).
inline int32_t character_word(const uint8_t* base, int32_t character, uint32_t word) {
  if (character < 0 || character >= kCharacterCount) return 0;
  return static_cast<int32_t>(
      guest::load_u32(base, word + kCharacterRowSize * static_cast<uint32_t>(character)));
}

// ---- The hand under decision ----

// Seat record of seat index `seat`, or 0 for an index that names no seat.
inline uint32_t seat_record(uint32_t table, uint32_t seat) {
  return seat < kSeatCount ? seat_address(table, seat) : 0;
}

// The seat index at the current table position, or kSeatCount when the
// position is past the five (5 = all done) or empty.
inline uint32_t current_seat(uint8_t* base, uint32_t table) {
  const auto& t = guest::at<CasinoTableState>(base, table);
  const auto position = static_cast<uint32_t>(t.position.get());
  if (position >= kPositionCount) return kSeatCount;
  const auto seat = static_cast<uint32_t>(t.positions[position].get());
  return seat < kSeatCount ? seat : kSeatCount;
}

// Hand +7504 of the seat at the current position, or 0 when there is none.
inline uint32_t current_hand(uint8_t* base, uint32_t table) {
  const uint32_t seat = seat_record(table, current_seat(base, table));
  const auto hand = static_cast<uint32_t>(guest::at<CasinoTableState>(base, table).hand.get());
  if (seat == 0 || hand >= kHandsPerSeat) return 0;
  return hand_address(seat, hand);
}

// True when the hand counts an ace as 11: a hard total of 11 or less with an ace.
inline bool counts_ace_high(const CasinoHand& hand) {
  return hand.hard_total.get() <= 11 && hand.has_ace.get() != 0;
}

// ---- Random choices ----

// A uniform draw 0 to 9 of the engine's generator (the bound passed through a
// word of the caller's frame).
inline int32_t draw_tenth(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t bound = frame.local(0x50);
  guest::store_u32(base, bound, 9);
  ctx.r3 = bound;
  sub_8273FAB8(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

}  // namespace velra::game::casino_games
