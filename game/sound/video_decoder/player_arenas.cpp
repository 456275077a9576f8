// The player arena's routines that the movie player's frame interface and
// picture hand-off reach. Not built yet: each reports its call and writes
// nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Mode word of the output object r3 = r4.
PPC_FUNC_IMPL(__imp__sub_829D1190) { unbuilt_routine(ctx, base, 0x829D1190); }
// Display pair of the output object r3 into the words r4 and r5.
PPC_FUNC_IMPL(__imp__sub_829D1230) { unbuilt_routine(ctx, base, 0x829D1230); }
// Display pair of the output object r3 for the description r4 into the
// words r5 and r6.
PPC_FUNC_IMPL(__imp__sub_829D1260) { unbuilt_routine(ctx, base, 0x829D1260); }
// Attaches the header block r4 of r5 bytes to the player arena r3.
PPC_FUNC_IMPL(__imp__sub_829D1198) { unbuilt_routine(ctx, base, 0x829D1198); }
