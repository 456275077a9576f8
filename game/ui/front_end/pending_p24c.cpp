/*
 * Stands in for one guest routine by passing its address to the unbuilt-routine handler.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824BBED0) { velra::game::unbuilt_routine(ctx, base, 0x824BBED0); }
