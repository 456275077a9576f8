// The four volleyball players' start positions.
// Not translated yet: reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets the four volleyball players (motion 0, facing by team side).
PPC_FUNC_IMPL(__imp__sub_8267A838) { velra::game::unbuilt_routine(ctx, base, 0x8267A838); }
