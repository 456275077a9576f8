// The effect emitters' billboard matrices of the frame, which the scene frame
// stage builds first. Not translated yet: reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// No arguments.
PPC_FUNC_IMPL(__imp__sub_826715F8) { unbuilt_routine(ctx, base, 0x826715F8); }
