// Player engine services the movie creation reaches: the library-wide video
// memory configuration and the checked query of a node's first state word.
// Not built yet: each reports its call and does nothing; the node query
// answers 0 and leaves its result word as it is.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Video memory configuration from the nine words r3, the two fixed picture
// buffers at r4 and the table of individual picture buffers r5.
PPC_FUNC_IMPL(__imp__sub_829C6CA0) { unbuilt_routine(ctx, base, 0x829C6CA0); }
// First state word of node r4 of the MoviePlayer r3 into the word r5.
PPC_FUNC_IMPL(__imp__sub_829C50E8) { unbuilt_routine_result(ctx, base, 0x829C50E8, 0); }
