// The interleaved container reader's operations the container player uses.
// Not translated yet: each reports its call and does nothing; the queries
// answer 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Module start of the four readers (counted).
PPC_FUNC_IMPL(__imp__sub_82A062F8) { unbuilt_routine(ctx, base, 0x82A062F8); }
// r3 = tracks, r4 = source object, r5 = array of track objects: the reader or 0.
PPC_FUNC_IMPL(__imp__sub_82A06B68) { unbuilt_routine_result(ctx, base, 0x82A06B68, 0); }
// r3 = reader, r4 = source object.
PPC_FUNC_IMPL(__imp__sub_82A06438) { unbuilt_routine(ctx, base, 0x82A06438); }
// r3 = reader, r4 = paused.
PPC_FUNC_IMPL(__imp__sub_82A06440) { unbuilt_routine(ctx, base, 0x82A06440); }
// r3 = reader, r4 = go on after an end chunk.
PPC_FUNC_IMPL(__imp__sub_82A06448) { unbuilt_routine(ctx, base, 0x82A06448); }
// r3 = reader: the tracks its header announces.
PPC_FUNC_IMPL(__imp__sub_82A06450) { unbuilt_routine_result(ctx, base, 0x82A06450, 0); }
// r3 = reader: its running mode.
PPC_FUNC_IMPL(__imp__sub_82A064C8) { unbuilt_routine_result(ctx, base, 0x82A064C8, 0); }
