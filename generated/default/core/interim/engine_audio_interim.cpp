// Least forms of neighbouring routines the game flow calls.
#include "core/unbuilt/unbuilt_routine.h"
#include "velra_pch.h"

// ---- sub_8274EB58: least form for the game flow (owner replaces it) ----
PPC_FUNC_IMPL(__imp__sub_8274EB58) { velra::game::unbuilt_routine(ctx, base, 0x8274EB58); }
