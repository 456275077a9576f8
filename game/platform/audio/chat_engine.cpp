// The voice-chat engine of the offline console. Not built yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82985070) { unbuilt_routine(ctx, base, 0x82985070); }
