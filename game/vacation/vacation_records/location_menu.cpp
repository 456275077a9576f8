// The location screen's menu: the per-frame menu routine and the
// dialogue-window mode. Not translated yet: each reports its call and does
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = ScreenManager, r4 = parameter record, r5 = input block; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826C4738) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826C4738, 1);
}
// r3 = 2 or 3, r4 = mode (-1 derived), r5 = screen (-2 current).
PPC_FUNC_IMPL(__imp__sub_826CF340) { velra::game::unbuilt_routine(ctx, base, 0x826CF340); }
