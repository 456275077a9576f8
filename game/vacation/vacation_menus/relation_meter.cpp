// The relation meter's markers. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = address of a relation byte (0: the conversation's): rebuilds the
// five markers for its band.
PPC_FUNC_IMPL(__imp__sub_826BF6F8) { velra::game::unbuilt_routine(ctx, base, 0x826BF6F8); }
