// The slide's ride time and speed display. Not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the slide state: the ride time and record time display.
PPC_FUNC_IMPL(__imp__sub_826A7F90) { velra::game::unbuilt_routine(ctx, base, 0x826A7F90); }
// r3 = the slide state: the speed display during the ride.
PPC_FUNC_IMPL(__imp__sub_826A8238) { velra::game::unbuilt_routine(ctx, base, 0x826A8238); }
