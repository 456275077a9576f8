// The decoder module lock, the critical section whose address is kept at
// 0x82E90500. Not built yet: taking and releasing it report the call and do
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Takes the decoder module lock.
PPC_FUNC_IMPL(__imp__sub_829D0AE8) { unbuilt_routine(ctx, base, 0x829D0AE8); }
// Releases the decoder module lock.
PPC_FUNC_IMPL(__imp__sub_829D0AF8) { unbuilt_routine(ctx, base, 0x829D0AF8); }
