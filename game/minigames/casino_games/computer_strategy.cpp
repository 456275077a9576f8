// The computer characters' decisions from the strategy tables.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82434C38) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82434C38, 0);
}
PPC_FUNC_IMPL(__imp__sub_82434EA0) { velra::game::unbuilt_routine(ctx, base, 0x82434EA0); }
PPC_FUNC_IMPL(__imp__sub_82434FF8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82434FF8, 0);
}
