// The users' achievements through the platform's achievement service. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Starts writing the pending achievements of user record r3.
PPC_FUNC_IMPL(__imp__sub_8252B8B0) { velra::game::unbuilt_routine(ctx, base, 0x8252B8B0); }

// Unlocks achievement r4 for user r3.
PPC_FUNC_IMPL(__imp__sub_8252C1E0) { velra::game::unbuilt_routine(ctx, base, 0x8252C1E0); }
