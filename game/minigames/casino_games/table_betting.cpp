// Betting, the start of a deal, the initial deal, the entry into the seats' turns and the dealer's
// turn. Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82433138) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82433138, 0);
}
PPC_FUNC_IMPL(__imp__sub_824332E8) { velra::game::unbuilt_routine(ctx, base, 0x824332E8); }
PPC_FUNC_IMPL(__imp__sub_82433598) { velra::game::unbuilt_routine(ctx, base, 0x82433598); }
PPC_FUNC_IMPL(__imp__sub_82433C08) { velra::game::unbuilt_routine(ctx, base, 0x82433C08); }
PPC_FUNC_IMPL(__imp__sub_82435280) { velra::game::unbuilt_routine(ctx, base, 0x82435280); }
