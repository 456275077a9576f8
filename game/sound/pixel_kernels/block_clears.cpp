// Small clears of the scanners and pixel kernels. Not built yet: each reports
// its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Clears the four words (16 bytes) at r3.
PPC_FUNC_IMPL(__imp__sub_829EB9D0) { velra::game::unbuilt_routine(ctx, base, 0x829EB9D0); }
// Clears the four words at r3 + 52..r3 + 67.
PPC_FUNC_IMPL(__imp__sub_829EB9B8) { velra::game::unbuilt_routine(ctx, base, 0x829EB9B8); }
