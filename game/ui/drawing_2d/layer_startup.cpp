// Start-up of the 2D drawing layer. Not translated yet: it reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Prepares the 2D layer once when the UI starts: command areas, memory area,
// resident resources, text metrics.
PPC_FUNC_IMPL(__imp__sub_824DE7D0) { velra::game::unbuilt_routine(ctx, base, 0x824DE7D0); }
