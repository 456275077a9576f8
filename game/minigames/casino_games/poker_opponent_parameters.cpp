// The opponents' yes/no roll, which may peek at the human's hand, and the
// test whether a seat can pay a stake.
#include "minigames/casino_games/casino_block.h"
#include "minigames/casino_games/poker_opponents.h"
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_table_services.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;
using guest::r32;

namespace {
constexpr uint32_t kPercentRoll = 99;
constexpr uint32_t kBoldMode = 2;  // the opponent mode that never peeks
}  // namespace

// r3 = table, r4 = opponent seat: r3 = 0 on the character's no-roll;
// otherwise 1, unless she peeks (mode 1 and the peek roll) and sees that
// her hand does not beat seat 0's.
PPC_FUNC_IMPL(__imp__sub_824600D0) {
  const uint32_t table = r32(ctx.r3), seat = r32(ctx.r4);
  guest::Frame frame(ctx, base, 112);
  const uint32_t character = seat < kPokerSeatCount
                                 ? guest::at<PokerTable>(base, table).seats[seat].girl_code.get()
                                 : kPokerNoGirl;
  const PokerCharacterParams& p = character_params(base, character);
  uint32_t r = poker_draw_upto(ctx, base, frame.local(0x50), kPercentRoll);
  if (r >= 100 - p.no_percent.get()) {
    ctx.r3 = 0;
    return;
  }
  if (guest::at<PokerTable>(base, table).style.get() == kBoldMode) {
    ctx.r3 = 1;
    return;
  }
  r = poker_draw_upto(ctx, base, frame.local(0x50), kPercentRoll);
  if (character_params(base, character).peek_percent.get() <= r) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = table;
  ctx.r4 = seat;
  ctx.r5 = 0;
  sub_8245F458(ctx, base);
  ctx.r3 = static_cast<int32_t>(r32(ctx.r3)) > 0 ? 1 : 0;
}

// r3 = table, r4 = seat, r5 = stake units: r3 = 1 when the seat can pay
// them. Only the human seat outside free play is ever refused: when the
// girl's money is below stake unit x units.
PPC_FUNC_IMPL(__imp__sub_8245F1A0) {
  const uint32_t table = r32(ctx.r3), seat = r32(ctx.r4), units = r32(ctx.r5);
  if (guest::load_u32(base, kMoneyOverrideWord) != 0 || seat != 0) {
    ctx.r3 = 1;
    return;
  }
  const uint32_t stake = guest::at<PokerTable>(base, table).bet_unit.get() * units;
  guest::Frame frame(ctx, base, 112);
  sub_826ED880(ctx, base);
  const uint32_t money = guest::load_u32(base, r32(ctx.r3));
  ctx.r3 = money >= stake ? 1 : 0;
}
