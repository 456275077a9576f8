// The time callback of a movie's decoder instance. Not built yet: it
// reports its call and installs nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Time callback r4 with the user word r5 for the movie r3 (0, 0 removes it).
PPC_FUNC_IMPL(__imp__sub_829C0F08) { unbuilt_routine(ctx, base, 0x829C0F08); }
