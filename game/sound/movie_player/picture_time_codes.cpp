// Time codes of decoded pictures. Not built yet: it reports its call and
// writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Advances the time code r3 by its duration and position into r4.
PPC_FUNC_IMPL(__imp__sub_829C7A68) { unbuilt_routine(ctx, base, 0x829C7A68); }
