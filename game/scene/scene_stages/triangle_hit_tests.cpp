// The plane projection and the per-triangle hit test of the scene's triangle
// queries. Not translated yet: the projection answers "undefined" (r3 = 0)
// and the hit test "no hit" (r3 = 0), writing nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// r3 = out point, r4 = normal, r5 = point, r6 and r7 = the edge vectors from
// the first corner, r8 = the first corner; r3 non-zero with the point written.
PPC_FUNC_IMPL(__imp__sub_825C11F0) { unbuilt_routine_result(ctx, base, 0x825C11F0, 0); }
// r3 = f32 out (hit distance), r4 and r5 = the query words, r6, r7, r8 = the
// three vertex vectors; r3 non-zero on a hit, with the distance written.
PPC_FUNC_IMPL(__imp__sub_825C1320) { unbuilt_routine_result(ctx, base, 0x825C1320, 0); }
