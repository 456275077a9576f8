// Routines of the jointed-rig and line-object scenes that the draws call
// and that are built elsewhere.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

PPC_FUNC_IMPL(__imp__sub_82611FA0) { unbuilt_routine_result(ctx, base, 0x82611FA0, 0); }
PPC_FUNC_IMPL(__imp__sub_82617560) { unbuilt_routine(ctx, base, 0x82617560); }
PPC_FUNC_IMPL(__imp__sub_82618918) { unbuilt_routine_result(ctx, base, 0x82618918, 0); }
PPC_FUNC_IMPL(__imp__sub_8261BAB0) { unbuilt_routine(ctx, base, 0x8261BAB0); }
PPC_FUNC_IMPL(__imp__sub_8261BF80) { unbuilt_routine(ctx, base, 0x8261BF80); }
PPC_FUNC_IMPL(__imp__sub_8261BB20) { unbuilt_routine_result(ctx, base, 0x8261BB20, 0); }
PPC_FUNC_IMPL(__imp__sub_826206B0) { unbuilt_routine(ctx, base, 0x826206B0); }
