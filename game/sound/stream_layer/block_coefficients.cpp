// Prediction coefficients of a block decode job from its stream's rate and
// cutoff. Not translated yet: it reports its call and leaves the job's
// coefficients as they are.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// r3 = job, r4 = sample rate, r5 = cutoff (Hz): the job's +48 and +50.
PPC_FUNC_IMPL(__imp__sub_829B9E38) { velra::game::unbuilt_routine(ctx, base, 0x829B9E38); }
