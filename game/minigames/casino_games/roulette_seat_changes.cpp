// The roulette's seat changes, not translated yet: each routine reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Seat management of a betting frame: r3 = the roulette record, r4 = the
// betting frame.
PPC_FUNC_IMPL(__imp__sub_8244CAB8) { velra::game::unbuilt_routine(ctx, base, 0x8244CAB8); }
