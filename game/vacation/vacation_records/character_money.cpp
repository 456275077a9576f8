// The current character's money: the word of the game state that the money
// look-up names (girl 0's word when no girl is current), kept within 0 to
// 99,999,999. The minigame payouts and the shop's purchases change it here.
#include <algorithm>

#include "velra_pch.h"

namespace {

constexpr int64_t kMostMoney = 99'999'999;

uint32_t money_word(PPCContext& ctx, uint8_t* base) {
  sub_826ED880(ctx, base);
  return guest::r32(ctx.r3);
}

}  // namespace

// Adds the amount r3 (signed) to the current character's money; r3 = the new
// money. The sum is taken in 64 bits before the clamp, so that a large payout
// cannot wrap round to a negative sum and wipe the money.
PPC_FUNC_IMPL(__imp__sub_826CAAA8) {
  const int64_t amount = static_cast<int32_t>(guest::r32(ctx.r3));
  const int64_t money = static_cast<int32_t>(guest::load_u32(base, money_word(ctx, base)));
  const int64_t sum = std::clamp<int64_t>(money + amount, 0, kMostMoney);
  guest::store_u32(base, money_word(ctx, base), static_cast<uint32_t>(sum));
  ctx.r3 = guest::load_u32(base, money_word(ctx, base));
}

// Stores the amount r3 (signed), clamped to 0 to 99,999,999, as the current
// character's money; r3 = the money word after the store.
PPC_FUNC_IMPL(__imp__sub_826CAA50) {
  const int64_t amount = static_cast<int32_t>(guest::r32(ctx.r3));
  const int64_t money = std::clamp<int64_t>(amount, 0, kMostMoney);
  guest::store_u32(base, money_word(ctx, base), static_cast<uint32_t>(money));
  ctx.r3 = guest::load_u32(base, money_word(ctx, base));
}
