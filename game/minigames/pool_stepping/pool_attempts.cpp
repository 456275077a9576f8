// Attempts, finish tally, results and end state of the pool stepping
// minigame. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Attempt set-up after the intro: state 1 with the countdown 200.
PPC_FUNC_IMPL(__imp__sub_826966F0) { velra::game::unbuilt_routine(ctx, base, 0x826966F0); }
// Finish tally (state 4).
PPC_FUNC_IMPL(__imp__sub_82696DB0) { velra::game::unbuilt_routine(ctx, base, 0x82696DB0); }
// End state (state 7).
PPC_FUNC_IMPL(__imp__sub_826973B8) { velra::game::unbuilt_routine(ctx, base, 0x826973B8); }
