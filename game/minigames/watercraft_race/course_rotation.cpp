// The turn of a vector about the vertical axis by a heading, not translated
// yet: it reports its call and leaves the vector as it is.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// f1 = the heading, v1 = the vector; the turned vector in v1.
PPC_FUNC_IMPL(__imp__sub_8263B110) { velra::game::unbuilt_routine(ctx, base, 0x8263B110); }
