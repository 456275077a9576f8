/*
 * Both routines only forward the guest state and their own address to unbuilt_routine.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824E1038) { velra::game::unbuilt_routine(ctx, base, 0x824E1038); }
PPC_FUNC_IMPL(__imp__sub_824DEE90) { velra::game::unbuilt_routine(ctx, base, 0x824DEE90); }
