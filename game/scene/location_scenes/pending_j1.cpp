// Routines of the jointed-rig scene that another part of the class provides;
// until then each reports its call and answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The fade test of the scene's fading elements.
PPC_FUNC_IMPL(__imp__sub_8261F4A8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8261F4A8, 0);
}
// Whether scripted sequence 144 runs.
PPC_FUNC_IMPL(__imp__sub_8261BB20) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8261BB20, 0);
}
