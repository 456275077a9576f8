// Seating characters at the blackjack table: the casino block's record of
// where each character sits, and the set-up of a seat for a new character
// that the seating and the replacement of a departing character share.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

// Casino block words per character c (0 to 8): the kind of table c sits at
// (+44 + 4c) and its table position there (+80 + 4c); the kind of the
// blackjack table (+116).
constexpr uint32_t kCharacterTableKinds = 0x82E2256C;
constexpr uint32_t kCharacterPositions = 0x82E22590;
constexpr uint32_t kBlackjackTableKind = 0x82E225B4;
constexpr uint32_t kCasinoCharacters = 9;

constexpr uint32_t kPlayerPosition = 2;  // seat 0 always sits here

// Gives seat `seat` (its guest address) to `character`: the seat is cleared
// for a newcomer (not the player's, no character, chips 0, mood 0), reset
// with the table's seat reset, then takes the character.
void seat_newcomer(PPCContext& ctx, uint8_t* base, uint32_t seat, int32_t character);

}  // namespace velra::game::casino_games
