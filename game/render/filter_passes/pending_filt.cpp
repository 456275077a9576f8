// Stand-ins for routines another part of the render work builds.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Clear with a packed colour.
PPC_FUNC_IMPL(__imp__sub_826F8610) { velra::game::unbuilt_routine(ctx, base, 0x826F8610); }
