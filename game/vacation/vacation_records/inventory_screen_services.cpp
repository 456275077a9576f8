// The scroll fade of a grid row, which the vacation inventory screen's
// drawers call. Not translated yet: it reports its call and answers full
// opacity.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_float;

// r3 = scroll sub-record, r4 = grid layout element, r5 = signed row
// position: f1 = the row's fade factor.
PPC_FUNC_IMPL(__imp__sub_826C5920) { unbuilt_routine_float(ctx, base, 0x826C5920, 1.0); }
