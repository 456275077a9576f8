/*
 * Forwards one routine's registers, memory base and address to unbuilt_routine.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82781B48) { velra::game::unbuilt_routine(ctx, base, 0x82781B48); }
