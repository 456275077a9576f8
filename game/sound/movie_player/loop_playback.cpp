// Loop playback of a movie: the loop state machine the main-thread movie
// callback runs for every handle. Not built yet: it reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// One step of the loop state machine of the handle r3.
PPC_FUNC_IMPL(__imp__sub_829CD790) { velra::game::unbuilt_routine(ctx, base, 0x829CD790); }
