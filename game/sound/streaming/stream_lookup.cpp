// Stream record lookup by asset group and entry: not translated yet. It
// reports its call and answers record 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

PPC_FUNC_IMPL(__imp__sub_8266FBF8) { unbuilt_routine_result(ctx, base, 0x8266FBF8, 0); }
