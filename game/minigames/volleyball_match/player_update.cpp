// The per-frame player update and its phase dispatch. Not translated yet: each routine reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_8268B3D8) { velra::game::unbuilt_routine(ctx, base, 0x8268B3D8); }
PPC_FUNC_IMPL(__imp__sub_8268B5A0) { velra::game::unbuilt_routine(ctx, base, 0x8268B5A0); }
