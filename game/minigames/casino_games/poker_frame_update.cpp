// The poker table's per-frame step, run before the state routine: it lowers
// the wait counter, drives the card table's 3D presentation, keeps the
// counter at 1 while a presentation the rules started still runs or a girl's
// line still sounds, and clears the handles of finished presentations. The
// state routines act only on a frame where the counter is 0.
#include <algorithm>

#include "minigames/casino_games/table_talk.h"
#include "minigames/casino_games/money_panel.h"
#include "minigames/casino_games/poker_table.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

using guest::r32;

// Asks the presentation about a handle: a running one holds the wait
// counter at 1 or more, a finished one is cleared and not asked again.
void poll_handle(PPCContext& ctx, uint8_t* base, PokerTable& table, be<uint32_t>& handle) {
  const uint32_t h = handle.get();
  if (static_cast<int32_t>(h) <= 0) return;
  ctx.r3 = kPokerPresentation;
  ctx.r4 = h;
  sub_824621F8(ctx, base);
  if (r32(ctx.r3) != 0) {
    if (table.wait.get() == 0) table.wait = 1;
  } else {
    handle = 0;
  }
}

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// r3 = poker table; no result.
PPC_FUNC_IMPL(__imp__sub_8245EBA8) {
  const uint32_t address = r32(ctx.r3);
  auto table = [&]() -> PokerTable& { return guest::at<PokerTable>(base, address); };
  if (table().wait.get() != 0) table().wait = table().wait.get() - 1;

  ctx.r3 = kPokerPresentation;
  ctx.r4 = address + offsetof(PokerTable, seats);
  ctx.r5 = address + offsetof(PokerTable, seat_players);
  sub_82461860(ctx, base);

  const uint32_t seats = std::min(table().player_count.get(), kPokerSeatCount);
  for (uint32_t s = 0; s < seats; ++s) {
    PokerSeat& seat = table().seats[s];
    poll_handle(ctx, base, table(), seat.fold_marker);
    const uint32_t cards = std::min(seat.card_count.get(), kPokerHandCards);
    for (uint32_t k = 0; k < cards; ++k) poll_handle(ctx, base, table(), seat.hand[k].handle);
    poll_handle(ctx, base, table(), seat.amount_handle);
  }

  if (table().voice_busy.get() != 0 && table().wait.get() == 0) {
    if (table_voices(ctx, base) > 0) {
      table().wait = 1;
    } else {
      table().voice_busy = 0;
      if (table().follow_up_wait.get() != 0) {
        table().wait = table().follow_up_wait.get();
        table().follow_up_wait = 0;
      }
    }
  }

  if (table().state.get() == kPokerCleanUpWait && table().wait.get() == 0 &&
      guest::at<MoneyPanel>(base, kMoneyPanel).rolling != 0)
    table().wait = 1;
}
