// The volleyball match's lifecycle entry points: preparation, start and
// teardown. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Resets the volleyball state (slot bytes of the four players, match globals).
PPC_FUNC_IMPL(__imp__sub_826876D0) { velra::game::unbuilt_routine(ctx, base, 0x826876D0); }
// Starts the volleyball match: creates its task in slot 4 and sets up its state.
PPC_FUNC_IMPL(__imp__sub_82687798) { velra::game::unbuilt_routine(ctx, base, 0x82687798); }
// Tears the volleyball match down: deletes its tasks and closes its presentation.
PPC_FUNC_IMPL(__imp__sub_826878E0) { velra::game::unbuilt_routine(ctx, base, 0x826878E0); }
