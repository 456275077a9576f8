// Services the poker table's routines share: the interface sounds they
// play and the card face of the player's girl.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

// Plays once, at the interface volume, the sound whose id is the word at
// `offset` of the interface sound table.
void play_poker_sound(PPCContext& ctx, uint8_t* base, uint32_t offset);

// The card face word of the player's girl (character slot 0).
uint32_t player_card_face(const uint8_t* base);

// Sets up the table presentation for the seated players with card face
// `face` (r3 = presentation block, r4 = the first player record, r5 = the
// seat words).
void set_up_poker_presentation(PPCContext& ctx, uint8_t* base, uint32_t table, uint32_t face);

// Random integers of the shared generator, the bound passed through the
// guest word `bound_word` (a stack word of the caller): in [0, n] and in
// [0, n).
uint32_t poker_draw_upto(PPCContext& ctx, uint8_t* base, uint32_t bound_word, uint32_t n);
uint32_t poker_draw_below(PPCContext& ctx, uint8_t* base, uint32_t bound_word, uint32_t n);

}  // namespace velra::game::casino_games
