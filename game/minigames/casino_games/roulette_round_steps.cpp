// Step callbacks of the roulette round, reached through the round's table of
// code addresses: each sets the round's next step byte and answers r3 = 1
// when the round may go on, 0 while it waits.
#include "minigames/casino_games/bet_chip_piles.h"
#include "minigames/casino_games/roulette_settlement.h"
#include "velra_pch.h"

using namespace velra::game::casino_games;

// Step 1; goes on.
PPC_FUNC_IMPL(__imp__sub_82452848) {
  roulette_round(base).step = 1;
  ctx.r3 = 1;
}

// Waits for the layout: while the settlement flies (pile state 1) or the
// payout stacks are shown (2) the round stays at step 4; at rest it moves on
// to step 6.
PPC_FUNC_IMPL(__imp__sub_82452860) {
  const bool rest = guest::load_u8(base, kPileState) == kPileIdle;
  roulette_round(base).step = rest ? 6 : 4;
  ctx.r3 = rest ? 1 : 0;
}

// Goes on once the round flag +28 is clear; changes nothing.
PPC_FUNC_IMPL(__imp__sub_824528A8) { ctx.r3 = roulette_round(base).flag28 == 0 ? 1 : 0; }
