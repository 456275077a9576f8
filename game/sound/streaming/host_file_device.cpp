// The host-file device's settings for its worker threads, which the server
// start passes on. Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Worker priority: r3 = priority, kept for workers made later.
PPC_FUNC_IMPL(__imp__sub_829A8E58) { velra::game::unbuilt_routine(ctx, base, 0x829A8E58); }
// Worker processor: r3 = hardware thread, kept for workers made later.
PPC_FUNC_IMPL(__imp__sub_829A8EC0) { velra::game::unbuilt_routine(ctx, base, 0x829A8EC0); }
