#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Triangle wave between r3 and r4 at frame r5 with half period r6; r3.
PPC_FUNC_IMPL(__imp__sub_824C7508) { velra::game::unbuilt_routine(ctx, base, 0x824C7508); }
