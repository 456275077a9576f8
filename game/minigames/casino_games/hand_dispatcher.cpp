// The hand dispatcher, the table sound requests and the presentation resets.
// Not translated yet: each routine reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82438140) { velra::game::unbuilt_routine(ctx, base, 0x82438140); }
PPC_FUNC_IMPL(__imp__sub_82438580) { velra::game::unbuilt_routine(ctx, base, 0x82438580); }
PPC_FUNC_IMPL(__imp__sub_82438648) { velra::game::unbuilt_routine(ctx, base, 0x82438648); }
PPC_FUNC_IMPL(__imp__sub_824386F0) { velra::game::unbuilt_routine(ctx, base, 0x824386F0); }
