// The hull water geometry the water handlers build on: the box-hull class's
// water slot, the world-space fill of the water work record, the water
// column under one submerged triangle and the face normals of a shape. Not translated yet: each
// reports its call and does nothing, so the work record keeps what it holds and a triangle's answer
// is what its output record held.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Water slot of the box-hull class: r3 = body, r4 = result, r5 = racer index.
PPC_FUNC_IMPL(__imp__sub_82653438) { velra::game::unbuilt_routine(ctx, base, 0x82653438); }
// Fills the water work record r3 for body r4 of shape r5 (corners, normals,
// reference point, corner depths, edge crossings, face tables).
PPC_FUNC_IMPL(__imp__sub_82654BE0) { velra::game::unbuilt_routine(ctx, base, 0x82654BE0); }
// Water column of one triangle: r3 = 32-byte output, r4 = work record, r5 =
// three vertex addresses, r6 = three depths.
PPC_FUNC_IMPL(__imp__sub_82653468) { velra::game::unbuilt_routine(ctx, base, 0x82653468); }
// Face normals of a hull shape: r3 = six normals to write, r4 = its eight
// corners.
PPC_FUNC_IMPL(__imp__sub_82653700) { velra::game::unbuilt_routine(ctx, base, 0x82653700); }
