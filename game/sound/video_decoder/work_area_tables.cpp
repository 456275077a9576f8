// Per-picture table selection in the work area of a decoder instance, run by
// the decode entry before the picture data loop. Not built yet: each reports
// its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// First table step of the decoder r3 for the current picture.
PPC_FUNC_IMPL(__imp__sub_829DE3A0) { unbuilt_routine(ctx, base, 0x829DE3A0); }
// Second table step of the decoder r3 for the current picture.
PPC_FUNC_IMPL(__imp__sub_829DE760) { unbuilt_routine(ctx, base, 0x829DE760); }
