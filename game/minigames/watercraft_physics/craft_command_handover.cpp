// The craft command hand-over between the race side and the physics. Not
// translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Copies each racer's command in and publishes its craft state.
PPC_FUNC_IMPL(__imp__sub_826328D8) { velra::game::unbuilt_routine(ctx, base, 0x826328D8); }
