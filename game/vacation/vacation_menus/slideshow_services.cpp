// Slideshow services of the vacation screens that are not translated yet:
// the arena address lookup, the load sequence's load and unload steps, the
// screen-side point picker and the node list unlink and word shuffle.
// Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

PPC_FUNC_IMPL(__imp__sub_826C0320) { unbuilt_routine_result(ctx, base, 0x826C0320, ctx.r4); }
PPC_FUNC_IMPL(__imp__sub_826C3150) { unbuilt_routine(ctx, base, 0x826C3150); }
PPC_FUNC_IMPL(__imp__sub_826C33B8) { unbuilt_routine(ctx, base, 0x826C33B8); }
PPC_FUNC_IMPL(__imp__sub_826C18A0) { unbuilt_routine_result(ctx, base, 0x826C18A0, 0); }
PPC_FUNC_IMPL(__imp__sub_826C43B0) { unbuilt_routine(ctx, base, 0x826C43B0); }
PPC_FUNC_IMPL(__imp__sub_826C4410) { unbuilt_routine(ctx, base, 0x826C4410); }
