// The course surface of the water slide: the surface point at lateral x and
// along-course s, the two tangents and the normal. Not translated yet: each
// reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = result vector, f1 = x, f2 = s.
PPC_FUNC_IMPL(__imp__sub_826A9FE8) { velra::game::unbuilt_routine(ctx, base, 0x826A9FE8); }
PPC_FUNC_IMPL(__imp__sub_826A8DE0) { velra::game::unbuilt_routine(ctx, base, 0x826A8DE0); }
PPC_FUNC_IMPL(__imp__sub_826A8EA8) { velra::game::unbuilt_routine(ctx, base, 0x826A8EA8); }
PPC_FUNC_IMPL(__imp__sub_826A8F70) { velra::game::unbuilt_routine(ctx, base, 0x826A8F70); }
