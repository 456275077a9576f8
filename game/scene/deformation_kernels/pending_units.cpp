// Kernels of the second deformation group that the soft-body binding calls
// and that are not translated yet.
#include "ppc/unbuilt_routine.h"

// Converts the modifier list from r3 (its links relative to r4) of unit r5
// into pointer form.
PPC_FUNC_IMPL(__imp__sub_824A4FA8) { velra::game::unbuilt_routine(ctx, base, 0x824A4FA8); }
