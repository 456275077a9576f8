// Makes girl g the current character as the money look-up decodes her: the
// code byte names her and her row of the code map maps to her, so that the
// money routines read and write her word of the game-state block.
#pragma once

#include <cstdint>

#include "core/items/items.h"
#include "ppc/records/game_state_block.h"

namespace velra::test {

constexpr uint32_t money_word_of(uint32_t girl) {
  return game::records::kGameStateBlock + offsetof(game::records::GameStateBlock, money) + 4 * girl;
}

// Returns the address of her money word.
inline uint32_t make_money_girl(uint8_t* base, uint32_t girl) {
  game::items::kGirlCode(base) = static_cast<uint8_t>(girl);
  guest::store_u8(base, game::items::kGirlCodeMap + girl, static_cast<uint8_t>(girl));
  return money_word_of(girl);
}

}  // namespace velra::test
