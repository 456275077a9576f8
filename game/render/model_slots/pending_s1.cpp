// Stand-ins for routines of this layer that are built elsewhere.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_824784B8) { unbuilt_routine(ctx, base, 0x824784B8); }
PPC_FUNC_IMPL(__imp__sub_82478C28) { unbuilt_routine(ctx, base, 0x82478C28); }
