// Destructor of the 16-byte presentation element. Not translated yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_824705D0) { unbuilt_routine(ctx, base, 0x824705D0); }
