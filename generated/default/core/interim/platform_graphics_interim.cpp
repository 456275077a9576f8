// Least forms of routines of the platform graphics library that the core
// calls; the platform owner replaces each block.
#include "core/unbuilt/unbuilt_routine.h"
#include "velra_pch.h"

// ---- sub_8286FEA8: free of the graphics allocator (owner replaces it) ----
// r3 = guest address of the block; no result is read. The block is not freed yet.
PPC_FUNC_IMPL(__imp__sub_8286FEA8) { velra::game::unbuilt_routine(ctx, base, 0x8286FEA8); }
