// Collision kernels of the deformation shapes: the swept tests of the leaf
// shapes and the triangle tests and contact kernels of kinds 2, 3 and 4. Not
// translated yet: a sweep reports no hit, a triangle test no touch, and a
// kernel writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Swept test of a cylinder leaf (kinds 1, 8, 9): r3 = the shape data, r4 =
// the contact vector, v1 = start, v2 = end; r3 = 1 on a hit.
PPC_FUNC_IMPL(__imp__sub_8249EE88) { unbuilt_routine_result(ctx, base, 0x8249EE88, 0); }

// Swept tests of leaves of kinds 2, 3 (plane) and 4: r3 = the node, r4 =
// the contact vector, v1 = start, v2 = end; r3 = 1 on a hit.
PPC_FUNC_IMPL(__imp__sub_824A43E8) { unbuilt_routine_result(ctx, base, 0x824A43E8, 0); }
PPC_FUNC_IMPL(__imp__sub_824A4690) { unbuilt_routine_result(ctx, base, 0x824A4690, 0); }
PPC_FUNC_IMPL(__imp__sub_824A4870) { unbuilt_routine_result(ctx, base, 0x824A4870, 0); }

// Tests of a kind-2 and a kind-4 node against a DeformTriangle: r3 = the
// node, r4 = the triangle; r3 = 1 on a touch, else 0.
PPC_FUNC_IMPL(__imp__sub_824A17A8) { unbuilt_routine_result(ctx, base, 0x824A17A8, 0); }
PPC_FUNC_IMPL(__imp__sub_824A1D60) { unbuilt_routine_result(ctx, base, 0x824A1D60, 0); }

// Contact kernels of a kind-2, kind-4 and kind-3 (plane) node: r3 = the
// node, r4 = the DeformPoint to move, r5 and r6 = the triangle's other two
// points.
PPC_FUNC_IMPL(__imp__sub_824A2608) { unbuilt_routine(ctx, base, 0x824A2608); }
PPC_FUNC_IMPL(__imp__sub_824A3478) { unbuilt_routine(ctx, base, 0x824A3478); }
PPC_FUNC_IMPL(__imp__sub_824A42E8) { unbuilt_routine(ctx, base, 0x824A42E8); }
