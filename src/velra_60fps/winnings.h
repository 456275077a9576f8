// The winnings multiplier: velra_money_multiplier (10, 15, 20 or 100; any
// other value is 1) multiplies what the player wins in the casino games and
// the minigames. Only increases are scaled, never above 99,999,999; bets,
// losses and prices stay as the game computes them.
//
// Payout is the engine of the payout hooks written from winnings_payouts.csv:
// it runs the payout routine and scales every character's money increase,
// then books the extra credit where the routine's kind keeps its own copy of
// the win (the table games' record and chip counter, the card game's chip
// counter and the pending extra that its transfer moves on).
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::native60::velra_money {

constexpr uint32_t kMoneyCap = 99'999'999;

// The payout kinds.
enum class PayoutKind : int32_t {
  kTable = 1,  // money, the record word r3 + 1032 and chip counter A
  kCards = 2,  // money, chip counter A and the pending extra
  kPlain = 3,  // money only
};

struct PayoutRow {
  uint32_t routine = 0;
  PayoutKind kind = PayoutKind::kPlain;
};

// The multiplier in force: the flag when it is 10, 15, 20 or 100, else 1.
uint32_t Multiplier();

void Payout(PPCContext& ctx, uint8_t* base, const PayoutRow& row, PPCFunc* body);

// The hooks written apart, each over its routine's body:
// the card game's transfer of chip counter A to B, which also moves the
// pending extra;
void Transfer(PPCContext& ctx, uint8_t* base, PPCFunc* body);
// the roulette payout, which scales the increase of its winnings word;
void Roulette(PPCContext& ctx, uint8_t* base, PPCFunc* body);
// the minigame payout screen (r3 = minigame, r5 = up to four amounts, r7 =
// their count), shown with the positive amounts scaled;
void PayoutScreen(PPCContext& ctx, uint8_t* base, PPCFunc* body);
// the pool-stepping payout, whose prize word is scaled for the call only;
void PoolPrize(PPCContext& ctx, uint8_t* base, PPCFunc* body);
// the add-money routine (r3 = amount), scaled unless a payout is running.
void AddMoney(PPCContext& ctx, uint8_t* base, PPCFunc* body);

// The extra credit the card payouts put on chip counter A that the transfer
// has not moved on yet (tests).
uint32_t PendingCasinoExtra();
// Payout hooks active on this thread (tests).
int32_t PayoutDepth();

}  // namespace velra::native60::velra_money
