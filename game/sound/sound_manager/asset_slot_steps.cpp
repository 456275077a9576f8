// Frame steps and the wait of the asset streaming manager's location, sound
// bank, bank asset and packed resource slots. Not translated yet: each
// reports its call; the steps answer 0 (idle), the wait returns at once.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Frame step of sound bank slot r3; r3 = 1 while busy.
PPC_FUNC_IMPL(__imp__sub_8266F8F0) { unbuilt_routine_result(ctx, base, 0x8266F8F0, 0); }
// Frame step of bank asset slot r3; r3 = 1 while busy.
PPC_FUNC_IMPL(__imp__sub_8266AB98) { unbuilt_routine_result(ctx, base, 0x8266AB98, 0); }
// Frame step of packed resource slot r3; r3 = 1 while busy.
PPC_FUNC_IMPL(__imp__sub_8266B600) { unbuilt_routine_result(ctx, base, 0x8266B600, 0); }
// Waits until the sound bank slot of group r3, index r4 is loaded.
PPC_FUNC_IMPL(__imp__sub_82670090) { unbuilt_routine(ctx, base, 0x82670090); }
