// Services of the decoder instance that its creation, re-initialisation and
// a movie's start and decoder set-up reach: the time set-up, the rebuild in
// place, the core option, the clock sampling and time callback, the
// per-refresh tick, the header chunk's hand-over and the work test of the
// decoding step. Not built yet: each reports its call and does nothing;
// those whose answer is read answer 0, the work test 1 (no work pending).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Time set-up of the instance r3 with its clock block r4.
PPC_FUNC_IMPL(__imp__sub_829C66E8) { unbuilt_routine(ctx, base, 0x829C66E8); }
// Rebuilds the instance r3 in place: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829C39D8) { unbuilt_routine_result(ctx, base, 0x829C39D8, 0); }
// Decoder-core option r4 of the instance r3 = r5.
PPC_FUNC_IMPL(__imp__sub_829C6DD0) { unbuilt_routine_result(ctx, base, 0x829C6DD0, 0); }
// Samples the clocks of the instance r3 (0 = of every instance).
PPC_FUNC_IMPL(__imp__sub_829C6C38) { unbuilt_routine_result(ctx, base, 0x829C6C38, 0); }
// Time callback r4 with the user word r5 on the instance r3.
PPC_FUNC_IMPL(__imp__sub_829C56E0) { unbuilt_routine_result(ctx, base, 0x829C56E0, 0); }
// Per-refresh tick of the decoder instances.
PPC_FUNC_IMPL(__imp__sub_829C6BE0) { unbuilt_routine_result(ctx, base, 0x829C6BE0, 0); }
// Hands the inner chunk of the handle r3's header chunk to its video output.
PPC_FUNC_IMPL(__imp__sub_829C1A60) { unbuilt_routine(ctx, base, 0x829C1A60); }
// 0 while the instance r3 (states 1 to 4) has work pending, else 1.
PPC_FUNC_IMPL(__imp__sub_829C2270) { unbuilt_routine_result(ctx, base, 0x829C2270, 1); }
