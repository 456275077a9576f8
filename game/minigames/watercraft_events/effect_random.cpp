// The race effects' random numbers, drawn from the effect generator under
// its lock. Not translated yet: each draw reports its call and answers the
// low end of its range (0, 0.0, and the base of a spread draw).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_float;

// r3 = a random integer in 0..0x7FFFFFFF.
PPC_FUNC_IMPL(__imp__sub_8264C0F8) {
  velra::game::unbuilt_routine_result(ctx, base, 0x8264C0F8, 0);
}
// f1 = a uniform random float in [0, 1).
PPC_FUNC_IMPL(__imp__sub_8264C1A0) { unbuilt_routine_float(ctx, base, 0x8264C1A0, 0.0); }
// f1 = base f1 moved by a random share of the spread f2, either way.
PPC_FUNC_IMPL(__imp__sub_82650DA0) { unbuilt_routine_float(ctx, base, 0x82650DA0, ctx.f1); }
