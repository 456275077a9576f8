// The craft body's matrix from its quaternion and position. Not translated
// yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Body matrix: r3 = 64-byte output, r4 = rigid body.
PPC_FUNC_IMPL(__imp__sub_826320E0) { velra::game::unbuilt_routine(ctx, base, 0x826320E0); }
PPC_FUNC_IMPL(__imp__sub_826321E8) { velra::game::unbuilt_routine(ctx, base, 0x826321E8); }
