// Services over a voice's lists that the voice update, its release and the
// busy-sound count call: not translated yet. Each reports its call and does
// nothing; the instance count answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Number of instances of category r4 among the voices of key r3 (-1 = every key).
PPC_FUNC_IMPL(__imp__sub_826699B8) { unbuilt_routine_result(ctx, base, 0x826699B8, 0); }
