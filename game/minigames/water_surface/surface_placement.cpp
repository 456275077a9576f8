// Placement of the surfaces and the drawn grid, and the racer crowding
// weights. Not translated yet: each reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Surface placement: r3 = the surface record (left unchanged).
PPC_FUNC_IMPL(__imp__sub_82656DA8) { velra::game::unbuilt_routine(ctx, base, 0x82656DA8); }

// Drawn-grid placement: r3 = the GPU mesh record.
PPC_FUNC_IMPL(__imp__sub_8265AA10) { velra::game::unbuilt_routine(ctx, base, 0x8265AA10); }

// Racer crowding weights.
PPC_FUNC_IMPL(__imp__sub_82659700) { velra::game::unbuilt_routine(ctx, base, 0x82659700); }
