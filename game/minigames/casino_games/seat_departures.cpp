// A character leaving the table and the one who takes the seat.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82435B40) { velra::game::unbuilt_routine(ctx, base, 0x82435B40); }
PPC_FUNC_IMPL(__imp__sub_82435DB8) { velra::game::unbuilt_routine(ctx, base, 0x82435DB8); }
PPC_FUNC_IMPL(__imp__sub_82435F08) { velra::game::unbuilt_routine(ctx, base, 0x82435F08); }
