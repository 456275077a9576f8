/*
 * Both entry points forward registers and memory base, identified by their own address.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_825A3218) { velra::game::unbuilt_routine(ctx, base, 0x825A3218); }
PPC_FUNC_IMPL(__imp__sub_8259AE90) { velra::game::unbuilt_routine(ctx, base, 0x8259AE90); }
