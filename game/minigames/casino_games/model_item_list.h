// The 3D item list the card games fill with placed card models.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::casino {

constexpr uint32_t kCardItemList = 0x83A1B330;
constexpr int32_t kItemListCapacity = 256;
constexpr uint32_t kItemBytes = 80;
constexpr uint32_t kItemListCountOffset = kItemBytes * kItemListCapacity;  // +20480
constexpr int32_t kModelRanks = 14;  // columns of a suit's row in the model table

// Appends the card model of a card entry {+0 rank, +8 suit, +12 model set}
// placed by the 64-byte matrix at guest address `placed` to the card item
// list with fade value `fade`; a full list takes nothing. The matrix goes by
// value: rows 0 and 1 in r7..r10, rows 2 and 3 in argument slots 8 to 11 of
// the frame open at r1.
void append_card_model(PPCContext& ctx, uint8_t* base, uint32_t entry, uint32_t placed, float fade);

// The same append for the model words of a card held elsewhere than in a
// card entry.
struct CardModelWords {
  uint32_t rank;
  uint32_t suit;
  uint32_t set;
};
void append_card_model(PPCContext& ctx, uint8_t* base, const CardModelWords& card, uint32_t placed,
                       float fade);

}  // namespace velra::game::casino
