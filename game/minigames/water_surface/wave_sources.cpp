// The wave update of the three source lists, the sources' restart, the
// course-side strength factor and the water's random unit float. Not
// translated yet: each reports its call (the factor and the unit float
// answer 0).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The wave update of the three source lists, once a frame.
PPC_FUNC_IMPL(__imp__sub_826554A0) { velra::game::unbuilt_routine(ctx, base, 0x826554A0); }

// Restart of a source: r3 = source, f1 = strength factor.
PPC_FUNC_IMPL(__imp__sub_82657C38) { velra::game::unbuilt_routine(ctx, base, 0x82657C38); }

// Course-side strength factor at the point r3 (x high, z low), in f1.
PPC_FUNC_IMPL(__imp__sub_82659B70) {
  velra::game::unbuilt_routine_float(ctx, base, 0x82659B70, 0.0);
}

// A random unit float of the water's generator, in f1.
PPC_FUNC_IMPL(__imp__sub_82658E40) {
  velra::game::unbuilt_routine_float(ctx, base, 0x82658E40, 0.0);
}
