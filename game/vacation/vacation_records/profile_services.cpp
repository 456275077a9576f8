// Vacation profile services called by the game flow.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826CDB10) { velra::game::unbuilt_routine(ctx, base, 0x826CDB10); }
PPC_FUNC_IMPL(__imp__sub_826CE878) { velra::game::unbuilt_routine(ctx, base, 0x826CE878); }

// The stand-by girl: 0 when the current girl is girl 6, else 6.
PPC_FUNC_IMPL(__imp__sub_826CA9F0) { velra::game::unbuilt_routine(ctx, base, 0x826CA9F0); }
