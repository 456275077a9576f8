// Spherical interpolation of the lobby's rotations. Not translated yet: it
// reports its call and leaves v1, the first quaternion, as its answer.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// v1 = q0, v2 = q1, v3 = the weight in every lane; v1 = the interpolated
// rotation.
PPC_FUNC_IMPL(__imp__sub_8256A560) { unbuilt_routine(ctx, base, 0x8256A560); }
