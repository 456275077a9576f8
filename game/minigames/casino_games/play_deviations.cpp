// Computer play deviations and whether a seat can afford a bet.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82436D50) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82436D50, 0);
}
PPC_FUNC_IMPL(__imp__sub_82437308) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82437308, 0);
}
