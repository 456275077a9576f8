/*
 * The single routine's whole body is a call passing its address to unbuilt_routine.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824DC270) { velra::game::unbuilt_routine(ctx, base, 0x824DC270); }
