// The AI situation kept every frame for the computer players.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Updates the AI situation code and its time.
PPC_FUNC_IMPL(__imp__sub_8267BF18) { velra::game::unbuilt_routine(ctx, base, 0x8267BF18); }
