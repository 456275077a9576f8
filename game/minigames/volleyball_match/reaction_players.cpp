// The reaction and set-end player routines. Not translated yet: each routine reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826908E0) { velra::game::unbuilt_routine(ctx, base, 0x826908E0); }
PPC_FUNC_IMPL(__imp__sub_82691CC0) { velra::game::unbuilt_routine(ctx, base, 0x82691CC0); }
PPC_FUNC_IMPL(__imp__sub_82691F38) { velra::game::unbuilt_routine(ctx, base, 0x82691F38); }
PPC_FUNC_IMPL(__imp__sub_82691FE0) { velra::game::unbuilt_routine(ctx, base, 0x82691FE0); }
