// The system's damaged-disc screen, which leaves the title. Not built yet: it
// reports its call and returns.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Damaged-disc screen for user r3.
PPC_FUNC_IMPL(__imp__sub_82780F88) { velra::game::unbuilt_routine(ctx, base, 0x82780F88); }
