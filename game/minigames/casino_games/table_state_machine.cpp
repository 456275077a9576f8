// The blackjack table's start, per-frame state machine and end, the seat and new-deal resets and
// the first two states. Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82432798) { velra::game::unbuilt_routine(ctx, base, 0x82432798); }
PPC_FUNC_IMPL(__imp__sub_824328B8) { velra::game::unbuilt_routine(ctx, base, 0x824328B8); }
PPC_FUNC_IMPL(__imp__sub_82432A58) {
  velra::game::unbuilt_routine_result(ctx, base, 0x82432A58, 0);
}
PPC_FUNC_IMPL(__imp__sub_82432C58) { velra::game::unbuilt_routine(ctx, base, 0x82432C58); }
PPC_FUNC_IMPL(__imp__sub_82432D80) { velra::game::unbuilt_routine(ctx, base, 0x82432D80); }
PPC_FUNC_IMPL(__imp__sub_82432E90) { velra::game::unbuilt_routine(ctx, base, 0x82432E90); }
PPC_FUNC_IMPL(__imp__sub_82433068) { velra::game::unbuilt_routine(ctx, base, 0x82433068); }
