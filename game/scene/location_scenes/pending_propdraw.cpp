// Routines of the location scene classes that the prop draws call and that
// are not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Class D's event test: 1 while an event that moves the animated model runs.
PPC_FUNC_IMPL(__imp__sub_825D8730) { unbuilt_routine_result(ctx, base, 0x825D8730, 0); }
// Class C's rig part draw (r3 = the rig record, r4 = view).
PPC_FUNC_IMPL(__imp__sub_825D5048) { unbuilt_routine(ctx, base, 0x825D5048); }
// Class C's animated-model draw (r3 = view).
PPC_FUNC_IMPL(__imp__sub_825D66B8) { unbuilt_routine(ctx, base, 0x825D66B8); }
