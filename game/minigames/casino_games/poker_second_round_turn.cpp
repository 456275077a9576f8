// The betting round after the draw (state 6 of the poker table): the shared
// betting turn, with players whose bet stands at the cap passing, until
// everyone still in has matched the bet or all but one have folded. Then
// the hand goes to state 7 with its winner found. The user's girl pays her
// calls and raises inside this handler (the port's winnings multiplier
// compares money around it).
#include "minigames/casino_games/poker_betting.h"
#include "minigames/casino_games/poker_table.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;

// State 6 handler: r3 = the table.
PPC_FUNC_IMPL(__imp__sub_8245D4E0) {
  const uint32_t table = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  auto t = [&]() -> PokerTable& { return guest::at<PokerTable>(base, table); };
  if (t().wait.get() != 0) return;
  const uint32_t s0 = poker_betting_step(ctx, base, table, frame.local(0x50), true);
  const bool open = poker_round_open(t());

  const auto folds = static_cast<int32_t>(t().fold_count.get());
  const auto last = static_cast<int32_t>(t().player_count.get()) - 1;
  if (!open || folds == last) {
    t().state = kPokerEndOfBetting;
    ctx.r3 = table;
    sub_8245E540(ctx, base);
    // A showdown waits for the last line; a hand won by folds does not.
    if (folds < last) t().follow_up_wait = 30;
    t().display_countdown = 30;
  } else {
    poker_pass_turn(t(), s0);
  }
}
