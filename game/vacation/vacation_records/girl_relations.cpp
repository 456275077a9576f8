// Relations between the girls. Not translated yet: each routine reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826B9F98) { velra::game::unbuilt_routine(ctx, base, 0x826B9F98); }
PPC_FUNC_IMPL(__imp__sub_826BB978) { velra::game::unbuilt_routine(ctx, base, 0x826BB978); }
