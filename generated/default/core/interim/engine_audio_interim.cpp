// Least forms of neighbouring routines the game flow calls.
#include "core/unbuilt/unbuilt_routine.h"
#include "velra_pch.h"

// ---- sub_8273B1E0: least form for the game flow (owner replaces it) ----
PPC_FUNC_IMPL(__imp__sub_8273B1E0) { velra::game::unbuilt_routine(ctx, base, 0x8273B1E0); }
// ---- sub_8273B280: least form for the game flow (owner replaces it) ----
PPC_FUNC_IMPL(__imp__sub_8273B280) { velra::game::unbuilt_routine(ctx, base, 0x8273B280); }
// ---- sub_8273B338: least form for the game flow (owner replaces it) ----
PPC_FUNC_IMPL(__imp__sub_8273B338) { velra::game::unbuilt_routine(ctx, base, 0x8273B338); }
// ---- sub_8274EB58: least form for the game flow (owner replaces it) ----
PPC_FUNC_IMPL(__imp__sub_8274EB58) { velra::game::unbuilt_routine(ctx, base, 0x8274EB58); }
// ---- sub_827524D8: least form for the game flow (owner replaces it) ----
PPC_FUNC_IMPL(__imp__sub_827524D8) { velra::game::unbuilt_routine(ctx, base, 0x827524D8); }
