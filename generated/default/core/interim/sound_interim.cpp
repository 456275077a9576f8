// Interim forms of routines of the asset streaming manager needed by the
// model preview; their owner replaces each block.
#include "core/unbuilt/unbuilt_routine.h"
#include "velra_pch.h"

// ---- sub_8266F6A8: asset slot search (interim) ----
// r3 = asset id (16 bits), r4 = variant (255 any), r5 = the model id word;
// r3 = slot 0-16 or -1. Not built yet: no asset is found (-1).
PPC_FUNC_IMPL(__imp__sub_8266F6A8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8266F6A8, ~uint64_t{0});
}

// ---- sub_8265F988: reset of the sound manager's persistent state (interim) ----
// No arguments. Not built yet: the state is left as it is.
PPC_FUNC_IMPL(__imp__sub_8265F988) { velra::game::unbuilt_routine(ctx, base, 0x8265F988); }
