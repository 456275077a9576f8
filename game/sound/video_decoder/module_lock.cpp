// The decoder module lock. Not built yet: each reports its call; the take
// answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Takes the decoder module lock: 0, or -1 when it was never made.
PPC_FUNC_IMPL(__imp__sub_829D0AE8) { unbuilt_routine_result(ctx, base, 0x829D0AE8, 0); }
// Releases the decoder module lock.
PPC_FUNC_IMPL(__imp__sub_829D0AF8) { unbuilt_routine(ctx, base, 0x829D0AF8); }
