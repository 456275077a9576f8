// The per-pass service of a stream voice. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Service of one voice (r3 = voice): priming, playing, drained.
PPC_FUNC_IMPL(__imp__sub_829AE280) { velra::game::unbuilt_routine(ctx, base, 0x829AE280); }
