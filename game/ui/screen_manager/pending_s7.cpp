/*
 * Each entry point forwards its call state unchanged, adding only its own address.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82594B08) { velra::game::unbuilt_routine(ctx, base, 0x82594B08); }
PPC_FUNC_IMPL(__imp__sub_82594B98) { velra::game::unbuilt_routine(ctx, base, 0x82594B98); }
