// Routines of the interpreter that this branch calls and other work builds.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Clears the character mask textures.
PPC_FUNC_IMPL(__imp__sub_824B7CE8) { velra::game::unbuilt_routine(ctx, base, 0x824B7CE8); }
