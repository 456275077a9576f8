// The options a hand allows and the player's choice from the pad.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82434838) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82434838, 0);
}
PPC_FUNC_IMPL(__imp__sub_82434900) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82434900, 0);
}
