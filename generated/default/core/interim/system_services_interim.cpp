// Least forms of neighbouring routines the game flow calls.
#include "core/unbuilt/unbuilt_routine.h"
#include "velra_pch.h"

// ---- sub_82413738: least form for the game flow (owner replaces it) ----
PPC_FUNC_IMPL(__imp__sub_82413738) { velra::game::unbuilt_routine_result(ctx, base, 0x82413738, 0x0ull); }
// ---- sub_82415E88: least form for the game flow (owner replaces it) ----
PPC_FUNC_IMPL(__imp__sub_82415E88) { velra::game::unbuilt_routine(ctx, base, 0x82415E88); }
