// Render passes of the frame that the pass dispatcher runs. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8254AF18) { unbuilt_routine(ctx, base, 0x8254AF18); }

// Gate of the particle sprite passes: r3 = 0, nothing to draw.
PPC_FUNC_IMPL(__imp__sub_82551978) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82551978, 0);
}
// Particle sprite trail pass and direct particle sprite pass.
PPC_FUNC_IMPL(__imp__sub_82552190) { unbuilt_routine(ctx, base, 0x82552190); }
PPC_FUNC_IMPL(__imp__sub_825531B0) { unbuilt_routine(ctx, base, 0x825531B0); }
// The pass of bit 0x400.
PPC_FUNC_IMPL(__imp__sub_82548A20) { unbuilt_routine(ctx, base, 0x82548A20); }
