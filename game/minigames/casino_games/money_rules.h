// Money rules shared by every blackjack table routine: the bet, an amount
// scaled from it by a factor held in guest data, the change of the player's
// own money, and the two updates of the money counter that show a stake
// moving onto the table and a payout coming back.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

// Bet units times the unit stake of the table, as a signed 32-bit product.
int32_t bet_amount(PPCContext& ctx, uint8_t* base, uint32_t table);

// The bet times the single at `factor_address`, both narrowed to single and
// the product truncated to an integer: 2,147,483,647 and above saturate to
// 2,147,483,647, a NaN product gives -2,147,483,648.
int32_t scaled_amount(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t factor_address);

// Adds `amount` to the current character's money (kept within 0 to
// 99,999,999) when `seat` is the player's and the visit is played with
// money. `stake_taken` marks money taken from the player: the casino's result
// record is then stored in the game state.
void change_player_money(PPCContext& ctx, uint8_t* base, uint32_t table, int32_t seat,
                         int32_t amount, bool stake_taken);

// The player's stake moves from the money display to the table display.
void show_stake(PPCContext& ctx, uint8_t* base, uint32_t table, int32_t seat, int32_t stake);

// A payout to the player's seat appears on the table display; after a
// natural, even money, a surrender or paid insurance the display is emptied
// first.
void show_payout(PPCContext& ctx, uint8_t* base, uint32_t table, int32_t seat, int32_t payout);

}  // namespace velra::game::casino_games
