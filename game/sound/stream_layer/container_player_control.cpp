// Control of a container player beyond its creation: stop, reopen, its data
// rate, pause and channel levels, and the module shut-down. Not translated
// yet: each reports its call and does nothing.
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
// Module shut-down.
PPC_FUNC_IMPL(__imp__sub_82A05480) { unbuilt_routine(ctx, base, 0x82A05480); }
// r3 = player: stop under the global lock.
PPC_FUNC_IMPL(__imp__sub_82A05330) { unbuilt_routine(ctx, base, 0x82A05330); }
// r3 = player, r4 = 1 pause, 0 resume.
PPC_FUNC_IMPL(__imp__sub_82A05368) { unbuilt_routine(ctx, base, 0x82A05368); }
// r3 = player, r4 = channel, r5 = level.
PPC_FUNC_IMPL(__imp__sub_82A05400) { unbuilt_routine(ctx, base, 0x82A05400); }
