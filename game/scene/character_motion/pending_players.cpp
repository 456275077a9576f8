// Routines of character motion that the motion players call and that are
// built elsewhere in parallel: the rest pose of a pose block, the motion
// script lookup and the script step.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

PPC_FUNC_IMPL(__imp__sub_82512EC0) { unbuilt_routine(ctx, base, 0x82512EC0); }
PPC_FUNC_IMPL(__imp__sub_82515F30) { unbuilt_routine_result(ctx, base, 0x82515F30, 0); }
PPC_FUNC_IMPL(__imp__sub_82515FC0) { unbuilt_routine(ctx, base, 0x82515FC0); }
