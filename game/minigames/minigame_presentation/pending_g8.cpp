/*
 * Forwards sub_82461348 to the shared unbuilt_routine, identified by its guest address.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82461348) { velra::game::unbuilt_routine(ctx, base, 0x82461348); }
