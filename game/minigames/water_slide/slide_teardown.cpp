// The water slide's teardown. Not translated yet: it reports its call and
// does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = the slide state block (0x8395794C): resets the riders' round state, stops the slide sounds.
PPC_FUNC_IMPL(__imp__sub_826A4040) { velra::game::unbuilt_routine(ctx, base, 0x826A4040); }
