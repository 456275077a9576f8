// Routines another part of the scene code builds, reported and skipped here
// until it lands.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// r3 = 1 while a sequence runs or the mode byte is 2.
PPC_FUNC_IMPL(__imp__sub_8261F4A8) { unbuilt_routine(ctx, base, 0x8261F4A8); }

// r3 = the scene: the ground point of its render target.
PPC_FUNC_IMPL(__imp__sub_82621080) { unbuilt_routine(ctx, base, 0x82621080); }
