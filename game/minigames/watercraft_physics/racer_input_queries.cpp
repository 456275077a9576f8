// Input queries of the race. Not translated yet: the button query reports
// its call and answers "nobody pressed".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = 1 when a racer taking part pressed a confirm button.
PPC_FUNC_IMPL(__imp__sub_82631E30) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82631E30, 0);
}
