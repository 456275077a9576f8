// The slide's award evaluators. Not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = an award entry: clears its amount.
PPC_FUNC_IMPL(__imp__sub_826A8508) { velra::game::unbuilt_routine(ctx, base, 0x826A8508); }
