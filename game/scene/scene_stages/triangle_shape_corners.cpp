// Corner methods of the collision triangle shape: its corner count and a copy
// of one of its 16-byte corner vectors (A, B and C at +112, +128, +144).
#include "velra_pch.h"

using guest::r32;

PPC_FUNC_IMPL(__imp__sub_825BB1E0) { ctx.r3 = 3; }

// r3 = 16-byte result, r4 = triangle, r5 = corner index.
PPC_FUNC_IMPL(__imp__sub_825BB1E8) {
  guest::copy_guest(base, r32(ctx.r3), r32(ctx.r4) + 112 + 16 * r32(ctx.r5), 16);
}
