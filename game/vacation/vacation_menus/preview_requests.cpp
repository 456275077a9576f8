// The item-picture request table of the vacation screens. Not translated
// yet: it reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Sets up track slots 3 and 4 and the two picture bindings.
PPC_FUNC_IMPL(__imp__sub_826B6780) { velra::game::unbuilt_routine(ctx, base, 0x826B6780); }
