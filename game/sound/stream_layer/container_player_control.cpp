// Control of a container player beyond its creation: stop, reopen and its
// data rate. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// r3 = player: stops its tracks and reader.
PPC_FUNC_IMPL(__imp__sub_82A04A10) { unbuilt_routine(ctx, base, 0x82A04A10); }
// r3 = player: reopens its reader from the kept file parameters.
PPC_FUNC_IMPL(__imp__sub_82A04930) { unbuilt_routine(ctx, base, 0x82A04930); }
// r3 = player: the container's data rate in bytes per second.
PPC_FUNC_IMPL(__imp__sub_82A04718) { unbuilt_routine_result(ctx, base, 0x82A04718, 0); }
