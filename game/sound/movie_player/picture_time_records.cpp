// Time records of decoded pictures. Not built yet: each reports its call and
// writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Keeps a copy of the current time record of the instance r3 while it lies
// before the first-output record.
PPC_FUNC_IMPL(__imp__sub_829C8028) { unbuilt_routine(ctx, base, 0x829C8028); }
// Copies the current time record of the instance r3 into the entry r4.
PPC_FUNC_IMPL(__imp__sub_829C9818) { unbuilt_routine(ctx, base, 0x829C9818); }
