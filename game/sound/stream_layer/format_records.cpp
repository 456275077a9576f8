// Stream format records of the stream layer. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Set-up of the format-record layer, run by the audio streams' first start:
// clears the decode jobs and the format records.
PPC_FUNC_IMPL(__imp__sub_829B87A8) { velra::game::unbuilt_routine(ctx, base, 0x829B87A8); }
