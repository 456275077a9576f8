// The split of a count into n / 21, (n mod 21) / 7 and n mod 7 (an item's
// group, run and place). Not translated yet: it reports its call and stores
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = count, r4/r5/r6 = the three result words (0: not wanted).
PPC_FUNC_IMPL(__imp__sub_826CC898) { velra::game::unbuilt_routine(ctx, base, 0x826CC898); }
