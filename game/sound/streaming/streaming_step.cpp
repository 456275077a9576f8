// The streaming library's per-frame step, run by the movie service while a
// movie is open. Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_829A58F0) { velra::game::unbuilt_routine(ctx, base, 0x829A58F0); }
