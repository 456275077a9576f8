// The decoder module lock, the critical section the video decoder side and
// the picture table share. Not built yet: both report their call and do
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Takes the decoder module lock.
PPC_FUNC_IMPL(__imp__sub_829D0AE8) { unbuilt_routine(ctx, base, 0x829D0AE8); }
// Releases the decoder module lock.
PPC_FUNC_IMPL(__imp__sub_829D0AF8) { unbuilt_routine(ctx, base, 0x829D0AF8); }
