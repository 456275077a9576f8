// Stand-ins for routines of the neighbouring render and screen code that the
// particle effects and the screen transition call: each reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Records a texture and queues the request of the screen pass behind
// pass-request bit 0x10.
PPC_FUNC_IMPL(__imp__sub_82540C80) { velra::game::unbuilt_routine(ctx, base, 0x82540C80); }

// The screen composite quad of ScreenCompositeParams.
PPC_FUNC_IMPL(__imp__sub_8253E608) { velra::game::unbuilt_routine(ctx, base, 0x8253E608); }

// Applies a pending value to a character state record.
PPC_FUNC_IMPL(__imp__sub_824BBA30) { velra::game::unbuilt_routine(ctx, base, 0x824BBA30); }
