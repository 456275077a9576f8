// Geometric helpers of the cylinder kernel that are not built yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- Tangent points of the circle of squared radius K0 seen from (f1, f2);
// r5..r8 = the four coordinate slots; r3 = 1 when written. Not built yet:
// answers 0 (the point lies inside the circle) and writes nothing.
PPC_FUNC_IMPL(__imp__sub_8249A1E8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8249A1E8, 0);
}

// ---- Line-plane intersection: v1 = plane normal, v2 = plane point, v3 = line
// direction, v4 = line origin; v1 = the point. Not built yet: leaves v1.
PPC_FUNC_IMPL(__imp__sub_8249A2A8) { velra::game::unbuilt_routine(ctx, base, 0x8249A2A8); }

// ---- Intersection line of two planes: r3 = direction slot, r4 = point slot,
// v1/v2 = first normal and point, v3/v4 = second; r3 = bits of the squared
// direction length. Not built yet: answers 0 and writes nothing.
PPC_FUNC_IMPL(__imp__sub_8249A310) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8249A310, 0);
}
