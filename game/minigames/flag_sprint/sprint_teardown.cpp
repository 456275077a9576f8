// The flag sprint's teardown. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Closes window slot 8 and deletes script tasks 9 and 4.
PPC_FUNC_IMPL(__imp__sub_826AC4C0) { velra::game::unbuilt_routine(ctx, base, 0x826AC4C0); }
