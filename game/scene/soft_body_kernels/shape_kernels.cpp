// Collision kernels of the deformation shapes: the per-frame placement of a
// collision node, the swept tests of the leaf shapes, the bounding tests of
// the group shapes, the contact normals of the cylinder kinds and the
// triangle tests and contact kernels of kinds 2, 3 and 4. Not translated
// yet: a placement does nothing, a sweep reports no hit, a bounding test a
// miss, a triangle test no touch, and a normal or a kernel writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Placement of collision node r3 for the frame: r4 = palette, the instance
// matrix by value from r5.
PPC_FUNC_IMPL(__imp__sub_824A15C8) { unbuilt_routine(ctx, base, 0x824A15C8); }

// Bounding tests of groups of kinds 2 and 4: r3 = the node, v1 = start, v2 =
// end; r3 non-zero when the segment may touch the group.
PPC_FUNC_IMPL(__imp__sub_824A2318) { unbuilt_routine_result(ctx, base, 0x824A2318, 0); }
PPC_FUNC_IMPL(__imp__sub_824A2490) { unbuilt_routine_result(ctx, base, 0x824A2490, 0); }

// Contact normals of kind 1 and of kinds 8 and 9: r3 = the result vector,
// r4 = the node, v1 = the surface point.
PPC_FUNC_IMPL(__imp__sub_824A4B18) { unbuilt_routine(ctx, base, 0x824A4B18); }
PPC_FUNC_IMPL(__imp__sub_824A4D60) { unbuilt_routine(ctx, base, 0x824A4D60); }
