// Frame steps and the wait of the asset streaming manager's location, sound
// bank, bank asset and packed resource slots. Not translated yet: each
// reports its call; the steps answer 0 (idle), the wait returns at once.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Frame step of location slot r3; r3 = 1 while busy.
PPC_FUNC_IMPL(__imp__sub_82670AE8) { unbuilt_routine_result(ctx, base, 0x82670AE8, 0); }
