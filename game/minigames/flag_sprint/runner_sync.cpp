// The bridge from a flag sprint runner to its character's record. Not
// translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the RunnerRecord.
PPC_FUNC_IMPL(__imp__sub_826AF880) { velra::game::unbuilt_routine(ctx, base, 0x826AF880); }
