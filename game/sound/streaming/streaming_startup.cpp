// Start-up of the sound and movie streaming library. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_829A53D0) { unbuilt_routine(ctx, base, 0x829A53D0); }
PPC_FUNC_IMPL(__imp__sub_829A5510) { unbuilt_routine(ctx, base, 0x829A5510); }
PPC_FUNC_IMPL(__imp__sub_829A6178) { unbuilt_routine(ctx, base, 0x829A6178); }
// A further start-up step of the library (r3 = 0).
PPC_FUNC_IMPL(__imp__sub_829A54A8) { unbuilt_routine(ctx, base, 0x829A54A8); }
// The library's callback routine r3.
PPC_FUNC_IMPL(__imp__sub_829A58E8) { unbuilt_routine(ctx, base, 0x829A58E8); }

// Stream open (r3 = name, r4..r6 passed on): answers no handle (0).
PPC_FUNC_IMPL(__imp__sub_829A7BE0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829A7BE0, 0);
}
