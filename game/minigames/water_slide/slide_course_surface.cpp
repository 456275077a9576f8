// The slide's course surface sampling. Not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = destination vector, f1 = lateral x, f2 = course s: the course normal.
PPC_FUNC_IMPL(__imp__sub_826A8F70) { velra::game::unbuilt_routine(ctx, base, 0x826A8F70); }
// r3 = destination vector, r4 = the course grid, f1 = x, f2 = s: the along-course tangent.
PPC_FUNC_IMPL(__imp__sub_826A8EA8) { velra::game::unbuilt_routine(ctx, base, 0x826A8EA8); }
