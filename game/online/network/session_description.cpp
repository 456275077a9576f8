// The session's published description (title and player names), rebuilt
// after a change of the peer table or of player data. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82522FF8) { velra::game::unbuilt_routine(ctx, base, 0x82522FF8); }
