// Shutdown of the sound and movie streaming library. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_829A5478) { unbuilt_routine(ctx, base, 0x829A5478); }
PPC_FUNC_IMPL(__imp__sub_829A54B0) { unbuilt_routine(ctx, base, 0x829A54B0); }
PPC_FUNC_IMPL(__imp__sub_829A5D30) { unbuilt_routine(ctx, base, 0x829A5D30); }
PPC_FUNC_IMPL(__imp__sub_829C0F50) { unbuilt_routine(ctx, base, 0x829C0F50); }
