// The video decoder core's option words and its empty routine as the movie
// player reaches them. Not built yet: each reports its call and changes
// nothing; the option set and get answer 0 (nothing refused) and write no
// result word.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Option r4 of the core r3 (0 = the default table) = r5: 0 when accepted.
PPC_FUNC_IMPL(__imp__sub_829D6388) { unbuilt_routine_result(ctx, base, 0x829D6388, 0); }
// Option r4 of the core r3 (0 = the default table) into the word r5.
PPC_FUNC_IMPL(__imp__sub_829D6418) { unbuilt_routine_result(ctx, base, 0x829D6418, 0); }
// Runs the core's three empty routines.
PPC_FUNC_IMPL(__imp__sub_829D62B0) { unbuilt_routine(ctx, base, 0x829D62B0); }
