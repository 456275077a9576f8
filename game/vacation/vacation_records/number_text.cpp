// The number text of the vacation screens. Not translated yet: it reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Writes the value r3 into the number text.
PPC_FUNC_IMPL(__imp__sub_826C59F8) { velra::game::unbuilt_routine(ctx, base, 0x826C59F8); }
