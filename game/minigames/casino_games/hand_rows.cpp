// The player's and the computer seats' hand rows with their totals.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8243C408) { velra::game::unbuilt_routine(ctx, base, 0x8243C408); }
PPC_FUNC_IMPL(__imp__sub_8243C878) { velra::game::unbuilt_routine(ctx, base, 0x8243C878); }
PPC_FUNC_IMPL(__imp__sub_8243F1D0) { velra::game::unbuilt_routine(ctx, base, 0x8243F1D0); }
