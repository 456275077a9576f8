// The decoder library's sound-side configuration and its player arenas, as
// the movie creation reaches them. Not built yet: each reports its call and
// does nothing; the arena creation answers 0 (no arena).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Copies the seven-word sound-side configuration r3 into the library's block.
PPC_FUNC_IMPL(__imp__sub_829CF350) { unbuilt_routine(ctx, base, 0x829CF350); }
