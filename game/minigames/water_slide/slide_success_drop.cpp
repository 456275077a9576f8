// The slide's success drop and winner bob. Not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = mode (0 drop scene, 1 results): one step of the successful rider's pose.
PPC_FUNC_IMPL(__imp__sub_826A39D8) { velra::game::unbuilt_routine(ctx, base, 0x826A39D8); }
