// Triangle tests and contact kernels of the collision shapes of kinds 2, 3
// and 4 of the soft-body units. Not translated yet: each reports its call and
// writes nothing; the tests answer "no touch".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Test of a kind-2 node against a DeformTriangle: r3 = the node, r4 = the
// triangle; r3 = 1 on a touch, else 0.
PPC_FUNC_IMPL(__imp__sub_824A17A8) { unbuilt_routine_result(ctx, base, 0x824A17A8, 0); }

// Test of a kind-4 node against a DeformTriangle: r3 = the node, r4 = the
// triangle; r3 = 1 on a touch, else 0.
PPC_FUNC_IMPL(__imp__sub_824A1D60) { unbuilt_routine_result(ctx, base, 0x824A1D60, 0); }

// Contact kernel of a kind-2 node: r3 = the node, r4 = the DeformPoint to
// move, r5 and r6 = the triangle's other two points.
PPC_FUNC_IMPL(__imp__sub_824A2608) { unbuilt_routine(ctx, base, 0x824A2608); }

// Contact kernel of a kind-4 node, arguments as the kind-2 kernel.
PPC_FUNC_IMPL(__imp__sub_824A3478) { unbuilt_routine(ctx, base, 0x824A3478); }

// Contact kernel of a kind-3 (plane) node, arguments as the kind-2 kernel.
PPC_FUNC_IMPL(__imp__sub_824A42E8) { unbuilt_routine(ctx, base, 0x824A42E8); }
