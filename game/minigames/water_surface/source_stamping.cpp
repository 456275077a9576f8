// Stamping of the wave sources into surface r3. Not translated yet: it
// reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_826557B8) { velra::game::unbuilt_routine(ctx, base, 0x826557B8); }
