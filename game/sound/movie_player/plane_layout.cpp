// Plane layout of a decoded picture. Not built yet: it reports its call and
// leaves the layout record as it is.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// The 16-byte plane layout of the picture block r3 of width r4 and height
// r5 into r6.
PPC_FUNC_IMPL(__imp__sub_829C6D50) { velra::game::unbuilt_routine(ctx, base, 0x829C6D50); }
