// The block action of a volleyball player. Not translated yet: it reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8268D258) { velra::game::unbuilt_routine(ctx, base, 0x8268D258); }
