// The two-bit state of every item for every girl: the seen and owned bits of
// girl g (bits 2g and 2g + 1) in the item's word of the 794-word item-state
// table. Item ids of 794 and above have no word: tests answer 3 (nobody has
// the item) and setters change nothing.
#include "core/items/items.h"
#include "vacation/vacation_records/camera_counts.h"
#include "vacation/vacation_records/girl_bits.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

uint32_t item_arg(uint64_t r) { return guest::r32(r) & 0xFFFF; }

// Sets or clears girl's bit n of item's state word; 1 when the item has a word.
uint32_t change_state(uint8_t* base, uint32_t item, uint32_t girl, uint32_t n, bool set) {
  if (item >= records::kItemIds) return 0;
  const GirlBitTable bits = item_state_bits(item_state_word(base, item));
  if (set) {
    set_bit(base, bits, girl, n);
  } else {
    clear_bit(base, bits, girl, n);
  }
  return 1;
}

}  // namespace

// State of item r3 for girl r4 (255: the current girl): 0 owned, 1 seen
// only, 2 neither while another girl has a bit of it, 3 nobody has it.
PPC_FUNC_IMPL(__imp__sub_826CBE10) {
  const uint32_t item = item_arg(ctx.r3);
  const uint32_t girl = girl_or_current(ctx, base, ctx.r4);
  if (item >= records::kItemIds) {
    ctx.r3 = 3;
    return;
  }
  const uint32_t word = item_state_word(base, item);
  const GirlBitTable bits = item_state_bits(word);
  if (test_bit(base, bits, girl, kOwnedBit)) {
    ctx.r3 = 0;
  } else if (test_bit(base, bits, girl, kSeenBit)) {
    ctx.r3 = 1;
  } else {
    ctx.r3 = guest::load_u32(base, word) == 0 ? 3 : 2;
  }
}

// Marks item r3 owned by girl r4 (255: the current girl); a type-10 item
// first keeps the current girl's count of it. The completion check of the
// girl's outfits runs in any case. r3 = 1, or 0 for an item without a word.
PPC_FUNC_IMPL(__imp__sub_826CBF30) {
  const uint32_t item = item_arg(ctx.r3);
  const uint32_t girl = girl_or_current(ctx, base, ctx.r4);
  if (item < records::kItemIds && items::definition(base, item).type.get() == 10) {
    ctx.r3 = item;
    sub_82504EA8(ctx, base);
    if (girl < records::kGirlCount) {
      vacation::camera_count(base, girl, item) = static_cast<uint8_t>(ctx.r3);
    }
  }
  const uint32_t result = change_state(base, item, girl, kOwnedBit, true);
  ctx.r3 = girl;
  sub_826EDBF8(ctx, base);
  ctx.r3 = result;
}

// Marks item r3 seen by girl r4 (255: the current girl): her lower state bit.
// Characters 16 and above (254 and 255 among them) have no bits and change
// nothing. r3 = 1, or 0 for an item without a word.
PPC_FUNC_IMPL(__imp__sub_826CBEB8) {
  const uint32_t item = item_arg(ctx.r3);
  const uint32_t girl = girl_or_current(ctx, base, ctx.r4);
  ctx.r3 = change_state(base, item, girl, kSeenBit, true);
}

// Takes girl r4's (255: the current girl's) owned bit of item r3 away, the
// seen bit stays; r3 = 1, or 0 for an item without a word.
PPC_FUNC_IMPL(__imp__sub_826CC018) {
  const uint32_t item = item_arg(ctx.r3);
  const uint32_t girl = girl_or_current(ctx, base, ctx.r4);
  ctx.r3 = change_state(base, item, girl, kOwnedBit, false);
}
