// The deal animation of a card to a computer seat's or the player's hand.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8243CB18) { velra::game::unbuilt_routine(ctx, base, 0x8243CB18); }
PPC_FUNC_IMPL(__imp__sub_8243D378) { velra::game::unbuilt_routine(ctx, base, 0x8243D378); }
