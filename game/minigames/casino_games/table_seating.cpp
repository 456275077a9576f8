// Seating characters at the table and placing them on its positions.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82436598) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82436598, 0);
}
PPC_FUNC_IMPL(__imp__sub_82436630) { velra::game::unbuilt_routine(ctx, base, 0x82436630); }
PPC_FUNC_IMPL(__imp__sub_824368A0) { velra::game::unbuilt_routine(ctx, base, 0x824368A0); }
