// Least forms of neighbouring routines the game flow calls.
#include "core/unbuilt/unbuilt_routine.h"
#include "velra_pch.h"

// ---- sub_82745140: least form for the game flow (owner replaces it) ----
PPC_FUNC_IMPL(__imp__sub_82745140) { velra::game::unbuilt_routine(ctx, base, 0x82745140); }
