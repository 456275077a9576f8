// Cylinder contact kernel of the soft-body triangles: moves a triangle's
// third point out of a cylinder relative to the triangle's opposite edge.
// Not translated yet: reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = CylinderFrame, r4 = the DeformPoint to move, r5 and r6 = the
// triangle's other two points. No result.
PPC_FUNC_IMPL(__imp__sub_8249B750) { unbuilt_routine(ctx, base, 0x8249B750); }
