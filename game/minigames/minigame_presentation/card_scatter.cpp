// A player's hand scattered off the card row: the five cards launched from
// their row places with a random velocity and spin, then moved under the
// slot's pull, slowed, tumbled and drawn every frame until the object
// reports done. The same engine as the tossed hands, on its own records.
#include "minigames/minigame_presentation/card_toss.h"
#include "velra_pch.h"

// r3 = the seat's PokerSeat, r4 = its table slot (0-3): the seat view.
// Launches the five cards on the first call, moves and draws them on every
// call, and raises the record's done flag from the 21st call on.
PPC_FUNC_IMPL(__imp__sub_824679C8) {
  velra::game::minigame_presentation::run_card_toss(
      ctx, base, velra::game::minigame_presentation::kSeatScatter, guest::r32(ctx.r3),
      guest::r32(ctx.r4));
}

// r3 = the human's PokerSeat: the close view, always on table slot 2's
// record, tuning and screen points. Done from the 31st call on.
PPC_FUNC_IMPL(__imp__sub_824670B8) {
  velra::game::minigame_presentation::run_card_toss(
      ctx, base, velra::game::minigame_presentation::kCloseScatter, guest::r32(ctx.r3), 2);
}
