// Track slot operations that a movie's start reaches. Not built yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Stops the track of slot r4 of the handle r3 and resets its buffer object.
PPC_FUNC_IMPL(__imp__sub_829BD798) { unbuilt_routine(ctx, base, 0x829BD798); }
// Pause flag r4 for the track of the track slot r3.
PPC_FUNC_IMPL(__imp__sub_829BD590) { unbuilt_routine(ctx, base, 0x829BD590); }
// Starts the track of the track slot r3 with its reader.
PPC_FUNC_IMPL(__imp__sub_829BD470) { unbuilt_routine(ctx, base, 0x829BD470); }
