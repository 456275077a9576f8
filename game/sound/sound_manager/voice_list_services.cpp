// Services over a voice's lists that the voice update calls: not translated
// yet. Each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Starts the timed starts of voice r3 whose frame has come.
PPC_FUNC_IMPL(__imp__sub_826625E0) { unbuilt_routine(ctx, base, 0x826625E0); }
