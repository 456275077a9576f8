// Stages of the soft-body apply that are not translated yet: each reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Integration and collision advance of unit r3.
PPC_FUNC_IMPL(__imp__sub_82495030) { unbuilt_routine(ctx, base, 0x82495030); }
// Distance solve of link r3 with f1 = the length scale.
PPC_FUNC_IMPL(__imp__sub_82499900) { unbuilt_routine(ctx, base, 0x82499900); }
// Angle limits of unit r3: r4 = palette, the instance matrix by value from r5.
PPC_FUNC_IMPL(__imp__sub_82494380) { unbuilt_routine(ctx, base, 0x82494380); }
// Face propagation of unit r3.
PPC_FUNC_IMPL(__imp__sub_82495FE8) { unbuilt_routine(ctx, base, 0x82495FE8); }
