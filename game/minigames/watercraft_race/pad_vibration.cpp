// The local racer pad vibration. Not translated yet: it reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Pad vibration of the local racer, once per update.
PPC_FUNC_IMPL(__imp__sub_826448A8) { velra::game::unbuilt_routine(ctx, base, 0x826448A8); }
