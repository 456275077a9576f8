// The casino's mapping of a screen point (display pixels and depth) to the
// world point under it through the inverse of the current camera matrix.
// Not translated yet: it reports its call and does nothing (v1 keeps the
// screen point).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- v1 = screen point (x, y, depth); returns the world point in v1.
PPC_FUNC_IMPL(__imp__sub_82445558) { velra::game::unbuilt_routine(ctx, base, 0x82445558); }
