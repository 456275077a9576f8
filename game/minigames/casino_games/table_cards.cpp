// The card table of the two decks, the shuffle of the shoe, dealing into a hand, the value without
// the last card and the step to the next hand. Not translated yet: each routine reports its call
// and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82436AB8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82436AB8, 0);
}
PPC_FUNC_IMPL(__imp__sub_82436BA0) { velra::game::unbuilt_routine(ctx, base, 0x82436BA0); }
PPC_FUNC_IMPL(__imp__sub_82436C80) { velra::game::unbuilt_routine(ctx, base, 0x82436C80); }
PPC_FUNC_IMPL(__imp__sub_82437028) { velra::game::unbuilt_routine(ctx, base, 0x82437028); }
PPC_FUNC_IMPL(__imp__sub_82437EF0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82437EF0, 0);
}
