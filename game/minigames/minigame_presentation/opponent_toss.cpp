// The tossed cards of a losing opponent's hand: the kind-6 presentation of
// a seat the human does not play, at the seat's own table slot.
#include "minigames/minigame_presentation/card_toss.h"
#include "velra_pch.h"

// r3 = the seat's PokerSeat, r4 = its table slot (0-3). Launches the five
// cards on the first call, moves and draws them on every call, and raises
// the record's done flag from the 21st call on.
PPC_FUNC_IMPL(__imp__sub_8246C028) {
  velra::game::minigame_presentation::run_card_toss(ctx, base,
                                                    velra::game::minigame_presentation::kSeatToss,
                                                    guest::r32(ctx.r3), guest::r32(ctx.r4));
}
