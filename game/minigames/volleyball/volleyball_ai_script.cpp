// The volleyball AI script interpreter: steps each player's AI script.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Runs player r3's AI script up to its next wait.
PPC_FUNC_IMPL(__imp__sub_82676358) { velra::game::unbuilt_routine(ctx, base, 0x82676358); }
