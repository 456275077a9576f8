// The betting turn both betting rounds of the poker table run: one step of
// the slot to act each frame (the pad for the user's girl, a decision
// routine for a computer girl, then the call, raise or fold applied to the
// pot, the bets, chips and money), the end-of-round walk and the hand-over
// to the next slot. The rounds differ only in what follows their end.
#pragma once

#include <cstdint>

#include "minigames/casino_games/poker_table.h"
#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

// The decision of the computer girl at the slot to act, by the betting
// phase and the table mode; 0 for a phase without one.
uint32_t poker_computer_decision(PPCContext& ctx, uint8_t* base, uint32_t table);

// One step of the turn of the slot to act; the wait counter must be 0.
// In the second round a player whose bet already stands at the cap passes
// as acted, and the round counts its raises. `bound_word` is a stack word of the caller for the
// random draws. The user's girl pays her calls and raises here, in the caller's call. Answers the
// slot to act on entry.
uint32_t poker_betting_step(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t bound_word,
                            bool second_round);

// True while a player still in is below the current bet or has not acted;
// an open round past the last slot wraps to slot 0.
bool poker_round_open(PokerTable& table);

// The turn moved on from slot s0: the player at the new slot decides afresh.
void poker_pass_turn(PokerTable& table, uint32_t s0);

}  // namespace velra::game::casino_games
