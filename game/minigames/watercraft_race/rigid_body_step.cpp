// The rigid-body side of the race physics that the craft substep calls: the
// hull forces of a body, the contact pass against the other registered bodies
// and the advance of a body by one step. Not translated yet: each routine
// reports its call and does nothing, so the blocks they would fill keep what
// they hold and the body stays where it is.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Hull forces: r3 = body, r4 = 128-byte hull force block.
PPC_FUNC_IMPL(__imp__sub_82651F40) { velra::game::unbuilt_routine(ctx, base, 0x82651F40); }
// Contact pass: r3 = body, r4 = 272-byte contact result block, r5 = 20-byte
// contact parameter block.
PPC_FUNC_IMPL(__imp__sub_82651CA8) { velra::game::unbuilt_routine(ctx, base, 0x82651CA8); }
// Rigid-body advance: r3 = body, r4 = pose matrix, f1 = step, v1 = force,
// v2 = rotational input, v3 = torque.
PPC_FUNC_IMPL(__imp__sub_82652098) { velra::game::unbuilt_routine(ctx, base, 0x82652098); }
