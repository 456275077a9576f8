// The flag sprint's camera: builds the camera matrix of the state block every
// frame. Not translated yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the state block 0x8398A4A0.
PPC_FUNC_IMPL(__imp__sub_826ACB20) { velra::game::unbuilt_routine(ctx, base, 0x826ACB20); }
