// The path spline window and the signed lateral offset. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8262F288) { velra::game::unbuilt_routine(ctx, base, 0x8262F288); }
