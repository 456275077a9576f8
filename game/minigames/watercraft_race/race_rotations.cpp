// Rotations of the race's physics: the rotation matrix of three Euler angles
// and the Euler angles of a matrix. Not translated yet: they report their
// call and do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Rotation matrix: r3 = 64-byte output, v1 = Euler angles.
PPC_FUNC_IMPL(__imp__sub_82644E68) { velra::game::unbuilt_routine(ctx, base, 0x82644E68); }

// Euler angles of the matrix at r3 into v1, the heading chosen near f1.
PPC_FUNC_IMPL(__imp__sub_826538E0) { velra::game::unbuilt_routine(ctx, base, 0x826538E0); }
