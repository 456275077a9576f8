// The roulette ball, not translated yet: each routine reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Launches the ball (record 0x82E226A8); no arguments.
PPC_FUNC_IMPL(__imp__sub_82451E28) { velra::game::unbuilt_routine(ctx, base, 0x82451E28); }

// ---- Ball step of a frame; no arguments.
PPC_FUNC_IMPL(__imp__sub_82451F08) { velra::game::unbuilt_routine(ctx, base, 0x82451F08); }
