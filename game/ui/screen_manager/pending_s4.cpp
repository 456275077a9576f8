/*
 * Two entry points share one handler, which tells them apart only by the address argument.
 */
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82597878) { velra::game::unbuilt_routine(ctx, base, 0x82597878); }
PPC_FUNC_IMPL(__imp__sub_825978D0) { velra::game::unbuilt_routine(ctx, base, 0x825978D0); }
