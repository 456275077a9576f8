// Routines of the instance's timing record that the clock sources and the
// clock advance reach: clock sources 0 (no clock) and 1 (the display clock)
// and the frame-clock run test. Not built yet: each reports its call; the
// sources write no reading and answer 0, the run test answers 0 (not
// running).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Clock source 0 of the instance r3: the reading (-2, 1) into r4 / r5.
PPC_FUNC_IMPL(__imp__sub_829C63B0) { unbuilt_routine_result(ctx, base, 0x829C63B0, 0); }
// Clock source 1 of the instance r3: the display clock into r4 / r5.
PPC_FUNC_IMPL(__imp__sub_829C63F0) { unbuilt_routine_result(ctx, base, 0x829C63F0, 0); }
// 1 when the frame clock of the instance r3 (clock block r4) runs.
PPC_FUNC_IMPL(__imp__sub_829C53C0) { unbuilt_routine_result(ctx, base, 0x829C53C0, 0); }
