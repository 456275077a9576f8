/*
 * Hands calls of its one routine to `unbuilt_routine`, tagged with the address in its name.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8264EBC8) { velra::game::unbuilt_routine(ctx, base, 0x8264EBC8); }
