// Error records of the video decoder. Not built yet: it reports its call
// and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Clears the three words of the record r3.
PPC_FUNC_IMPL(__imp__sub_829D98F0) { velra::game::unbuilt_routine(ctx, base, 0x829D98F0); }
// Clears the five words of the error record r3 (the library initialisation's
// forwarder of the record clear).
PPC_FUNC_IMPL(__imp__sub_829D0B88) { velra::game::unbuilt_routine(ctx, base, 0x829D0B88); }
