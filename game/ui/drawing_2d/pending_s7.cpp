/*
 * Each body passes its own address to unbuilt_routine, setting no result itself.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824DC650) { velra::game::unbuilt_routine(ctx, base, 0x824DC650); }
PPC_FUNC_IMPL(__imp__sub_824DC578) { velra::game::unbuilt_routine(ctx, base, 0x824DC578); }
