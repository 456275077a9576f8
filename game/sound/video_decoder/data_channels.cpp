// The status word of a decoder instance's component as the movie player's
// demultiplexer reaches it. Not built yet: it reports its call and answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Status word of the component r4 of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D17B0) { unbuilt_routine_result(ctx, base, 0x829D17B0, 0); }
