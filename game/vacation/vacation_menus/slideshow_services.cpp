// Slideshow services of the vacation screens that are not translated yet:
// the screen-side point picker and the show's running state.
// Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

PPC_FUNC_IMPL(__imp__sub_826C18A0) { unbuilt_routine_result(ctx, base, 0x826C18A0, 0); }
PPC_FUNC_IMPL(__imp__sub_826C3EF0) { unbuilt_routine_result(ctx, base, 0x826C3EF0, 0); }
