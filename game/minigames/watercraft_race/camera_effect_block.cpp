// The local racer camera effect block. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Fills the camera effect block of the local racer.
PPC_FUNC_IMPL(__imp__sub_82642E08) { velra::game::unbuilt_routine(ctx, base, 0x82642E08); }
