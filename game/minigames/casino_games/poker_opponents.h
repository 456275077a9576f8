// The poker opponents' per-character numbers: one 40-byte row of guest data
// per character at 0x82D667C0, read where the opponents decide.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::casino_games {

using guest::be;

constexpr uint32_t kPokerCharacterParams = 0x82D667C0;

struct PokerCharacterParams {
  be<uint32_t> aggression;       // +0x00 weight of the rolls that turn a call into a raise
  be<uint32_t> no_percent;       // +0x04 chance of an outright no
  be<uint32_t> peek_percent;     // +0x08 chance of looking at the human's hand
  be<uint32_t> give_up_percent;  // +0x0C chance of giving up a poor draw
  uint8_t pad16[0x1C - 0x10];
  be<uint32_t> early_drop_percent;  // +0x1C
  be<uint32_t> raise_size_row;      // +0x20 row of the raise-size table
  be<int32_t> loss_limit_base;      // +0x24 signed units
};
static_assert(sizeof(PokerCharacterParams) == 40);
static_assert(offsetof(PokerCharacterParams, early_drop_percent) == 0x1C);
static_assert(offsetof(PokerCharacterParams, loss_limit_base) == 0x24);

inline const PokerCharacterParams& character_params(uint8_t* base, uint32_t character) {
  return guest::at<PokerCharacterParams>(base, kPokerCharacterParams + 40 * character);
}

}  // namespace velra::game::casino_games
