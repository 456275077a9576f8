// The tossed-away cards of the human's hand: the kind-6 presentation of the
// seat the human plays. The seating always puts that seat at table slot 2,
// so the toss takes slot 2's record, tuning and screen points whatever slot
// the seat's handle names.
#include "minigames/minigame_presentation/card_toss.h"
#include "velra_pch.h"

// r3 = the human's PokerSeat. Launches the five cards towards the player on
// the first call, moves and draws them on every call, and raises the
// record's done flag from the 31st call on.
PPC_FUNC_IMPL(__imp__sub_8246B718) {
  velra::game::minigame_presentation::run_card_toss(
      ctx, base, velra::game::minigame_presentation::kCloseToss, guest::r32(ctx.r3), 2);
}
