// The end of the slide ride: the switch to the drop scene. Not translated
// yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = `SlidePhaseRecord` with its success word set.
PPC_FUNC_IMPL(__imp__sub_826A7180) { velra::game::unbuilt_routine(ctx, base, 0x826A7180); }
