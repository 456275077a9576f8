// Refresh of the vacation-mode state after a game-state restore. Not
// translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826E4578) { velra::game::unbuilt_routine(ctx, base, 0x826E4578); }
