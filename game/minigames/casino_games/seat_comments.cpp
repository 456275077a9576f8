// Seat comments, idle talk and moods.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82436408) { velra::game::unbuilt_routine(ctx, base, 0x82436408); }
PPC_FUNC_IMPL(__imp__sub_82436498) { velra::game::unbuilt_routine(ctx, base, 0x82436498); }
PPC_FUNC_IMPL(__imp__sub_82436968) { velra::game::unbuilt_routine(ctx, base, 0x82436968); }
PPC_FUNC_IMPL(__imp__sub_82437118) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82437118, -1);
}
PPC_FUNC_IMPL(__imp__sub_82437250) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82437250, 0);
}
