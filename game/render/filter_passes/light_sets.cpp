// The scene view record, its light sets and their per-frame update. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Initialises the scene view record r3 = 0x83C21AF0.
PPC_FUNC_IMPL(__imp__sub_825460A0) { unbuilt_routine(ctx, base, 0x825460A0); }
// Per-frame update of the scene view record r3.
PPC_FUNC_IMPL(__imp__sub_82546280) { unbuilt_routine(ctx, base, 0x82546280); }
// Activation of a 352-byte light set record (r3; r4 = 0 from the model
// preview): the active copy and its shading state.
PPC_FUNC_IMPL(__imp__sub_82545A68) { unbuilt_routine(ctx, base, 0x82545A68); }
