// The projection of a world position into the slide's course coordinates.
// Not translated yet: it reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = result coordinates, v1 = guess, v2 = world position.
PPC_FUNC_IMPL(__imp__sub_826A89E8) { velra::game::unbuilt_routine(ctx, base, 0x826A89E8); }
