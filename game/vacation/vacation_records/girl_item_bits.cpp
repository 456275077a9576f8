// The seen-bit setter of the item states, the location screen's entry
// continuation and the start of the vacation scene. Not translated yet: each
// reports its call and answers that there is nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Sets the lower state bit of girl r4 (255: the current girl) for item r3.
PPC_FUNC_IMPL(__imp__sub_826CBEB8) { unbuilt_routine_result(ctx, base, 0x826CBEB8, 0); }
// Starts the vacation scene: r3 = 0.
PPC_FUNC_IMPL(__imp__sub_826E48F8) { unbuilt_routine(ctx, base, 0x826E48F8); }
