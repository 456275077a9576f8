// Steps of a poker hand that several of the table's state routines share:
// the countdown of the shown decisions, a girl's voice line at a table slot
// and the start of a card-table presentation for a player.
#pragma once

#include <cstdint>

#include "minigames/casino_games/poker_table.h"
#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

// Lowers the label countdown; when it runs out the shown decision of every
// player in use is cleared.
void count_down_poker_labels(PokerTable& table);

// Picks a line of `kind` for player p and starts it at table slot `slot`;
// true when the line started.
bool say_poker_line(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t p, uint32_t kind,
                    uint32_t slot);

// Starts a presentation of `kind` at table slot `slot` over player p's
// record; answers its handle.
uint32_t start_poker_presentation(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t kind,
                                  uint32_t slot, uint32_t p, uint32_t parameter = 0);

// Guest address of player p's record.
inline uint32_t poker_seat_address(uint32_t table, uint32_t p) {
  return table + offsetof(PokerTable, seats) + sizeof(PokerSeat) * p;
}

// Players in use, never more than the four records.
inline uint32_t poker_players(const PokerTable& table) {
  const uint32_t n = table.player_count.get();
  return n < kPokerSeatCount ? n : kPokerSeatCount;
}

// True when table slot `slot` holds a player who has not folded.
inline bool poker_slot_in_hand(const PokerTable& table, uint32_t slot) {
  const uint32_t p = seat_player(table, slot);
  return p != kEmptySeat && table.seats[p].folded.get() == 0;
}

// Moves the current girl's money by `change` (clamped by the money store),
// unless the free-play word is set.
void change_girls_money(PPCContext& ctx, uint8_t* base, uint32_t change);

// The table slot player p sits at, 4 when none.
inline uint32_t poker_slot_of(const PokerTable& table, uint32_t p) {
  for (uint32_t k = 0; k < kPokerSeatCount; ++k)
    if (table.seat_players[k].get() == p) return k;
  return kEmptySeat;
}

// The card-table presentation kinds the hand starts.
constexpr uint32_t kShowCard = 1;      // one card dealt
constexpr uint32_t kShowExchange = 2;  // the cards let go in the draw
constexpr uint32_t kShowFold = 3;
constexpr uint32_t kShowReveal = 4;
constexpr uint32_t kShowRedrawn = 5;  // a hand after its draw
constexpr uint32_t kShowToss = 6;
constexpr uint32_t kShowChips = 7;
constexpr uint32_t kShowWinner = 10;

}  // namespace velra::game::casino_games
