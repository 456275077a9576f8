// The roulette's betting cursor navigation, not translated yet: it reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Moves the selected spot by the pad: r3 = the roulette record.
PPC_FUNC_IMPL(__imp__sub_8244B468) { velra::game::unbuilt_routine(ctx, base, 0x8244B468); }
