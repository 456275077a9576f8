// The lobby menu screen's panel set-up and the handlers of its option menus
// and caption box that are not translated yet: each reports its call and does
// nothing, answering "nothing there" where its callers read a result.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_float;
using velra::game::unbuilt_routine_result;

PPC_FUNC_IMPL(__imp__sub_824CB2D8) { unbuilt_routine_result(ctx, base, 0x824CB2D8, 0); }
PPC_FUNC_IMPL(__imp__sub_824CBA30) { unbuilt_routine(ctx, base, 0x824CBA30); }
PPC_FUNC_IMPL(__imp__sub_824CD650) { unbuilt_routine(ctx, base, 0x824CD650); }
PPC_FUNC_IMPL(__imp__sub_824CE410) { unbuilt_routine(ctx, base, 0x824CE410); }
PPC_FUNC_IMPL(__imp__sub_824CC4F8) { unbuilt_routine(ctx, base, 0x824CC4F8); }
PPC_FUNC_IMPL(__imp__sub_824CC828) { unbuilt_routine_float(ctx, base, 0x824CC828, 0.0); }
PPC_FUNC_IMPL(__imp__sub_824D07B8) { unbuilt_routine(ctx, base, 0x824D07B8); }
PPC_FUNC_IMPL(__imp__sub_824D03D0) { unbuilt_routine(ctx, base, 0x824D03D0); }
