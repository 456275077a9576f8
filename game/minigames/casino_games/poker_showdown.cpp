// The end of the betting and the showdown (states 7 and 8 of the poker
// table), and the search for the winning slot that every betting round
// ends with. A hand that all but one player folded goes straight to the
// settlement; otherwise one girl comments, the table's caption shows and
// the hands still in turn face up.
#include "minigames/casino_games/poker_table.h"
#include "minigames/casino_games/poker_turn_services.h"
#include "velra_pch.h"

namespace velra::game::casino_games {
namespace {

constexpr uint32_t kSayShowdown = 5;  // line kind of the showdown comment

}  // namespace
}  // namespace velra::game::casino_games

using namespace velra::game::casino_games;

// State 7 handler: r3 = the table.
PPC_FUNC_IMPL(__imp__sub_8245DB48) {
  const uint32_t table = guest::r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  count_down_poker_labels(t());
  if (t().wait.get() != 0) return;

  if (t().fold_count.get() == t().player_count.get() - 1) {
    t().state = kPokerSettlement;
    ctx.r3 = table;
    sub_8245DE40(ctx, base);
    return;
  }
  t().state = kPokerShowdown;
  ctx.r3 = table;
  sub_8245E540(ctx, base);
  // One girl comments: the first slot still in whose line starts.
  for (uint32_t k = 0; k < kPokerSeatCount; ++k) {
    if (!poker_slot_in_hand(t(), k)) continue;
    if (say_poker_line(ctx, base, table, seat_player(t(), k), kSayShowdown, k)) break;
  }
  t().follow_up_wait = 45;
  sub_82445C98(ctx, base);
  t().wait = 60;
}

// State 8 handler: r3 = the table. Turns the hands still in face up.
PPC_FUNC_IMPL(__imp__sub_8245DC58) {
  const uint32_t table = guest::r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  count_down_poker_labels(t());
  if (t().wait.get() != 0) return;

  for (uint32_t k = 0; k < kPokerSeatCount; ++k) {
    if (!poker_slot_in_hand(t(), k)) continue;
    const uint32_t p = seat_player(t(), k);
    t().seats[p].fold_marker = start_poker_presentation(ctx, base, table, kShowReveal, k, p);
  }
  t().state = kPokerShowdownWait;
  ctx.r3 = table;
  sub_8245DD38(ctx, base);
}

// Winner search: r3 = the table; the winning slot goes to +16012. The first
// slot still in is the candidate; a later slot whose hand the comparison
// puts above it takes over, and the search goes on after it. The
// comparison never ties, and a folded challenger always loses.
PPC_FUNC_IMPL(__imp__sub_8245E540) {
  const uint32_t table = guest::r32(ctx.r3);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  uint32_t candidate = 0;
  for (uint32_t k = 0; k < kPokerSeatCount; ++k)
    if (poker_slot_in_hand(t(), k)) {
      candidate = k;
      break;
    }
  for (uint32_t k = candidate + 1; k < kPokerSeatCount; ++k) {
    const uint32_t challenger = seat_player(t(), k);
    if (challenger == kEmptySeat) continue;
    ctx.r3 = table;
    ctx.r4 = seat_player(t(), candidate);
    ctx.r5 = challenger;
    sub_8245F458(ctx, base);
    if (static_cast<int32_t>(guest::r32(ctx.r3)) < 0) candidate = k;
  }
  t().seat_of_interest = candidate;
}
