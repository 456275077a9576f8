// Stand-ins for the channel step and the layer set step of the blend slots
// until their translations arrive: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824B1A70) { velra::game::unbuilt_routine(ctx, base, 0x824B1A70); }
PPC_FUNC_IMPL(__imp__sub_824B2108) { velra::game::unbuilt_routine(ctx, base, 0x824B2108); }
