// The movie server's words and callbacks that the module's start-up,
// shut-down and handle destruction reach. Not built yet: each reports its
// call and does nothing; the callbacks answer 0 (no further pass wanted).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Server busy word = r3.
PPC_FUNC_IMPL(__imp__sub_829CE1A0) { unbuilt_routine(ctx, base, 0x829CE1A0); }
// Drain flag: r3 = handle or 0, r4 = flag.
PPC_FUNC_IMPL(__imp__sub_829CE258) { unbuilt_routine(ctx, base, 0x829CE258); }
// Suspend word = r3.
PPC_FUNC_IMPL(__imp__sub_829CE300) { unbuilt_routine(ctx, base, 0x829CE300); }
// Tick callback of group 2.
PPC_FUNC_IMPL(__imp__sub_829CE618) { unbuilt_routine_result(ctx, base, 0x829CE618, 0); }
// Main-thread movie callback of group 5.
PPC_FUNC_IMPL(__imp__sub_829CE910) { unbuilt_routine_result(ctx, base, 0x829CE910, 0); }
// Stream-thread movie callback of group 6.
PPC_FUNC_IMPL(__imp__sub_829CE970) { unbuilt_routine_result(ctx, base, 0x829CE970, 0); }
