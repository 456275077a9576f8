// Predictor resets of the slice loops and the slice header: the motion-vector
// predictors and vectors of one direction, and the three intra DC
// predictors. Not built yet: each reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Zeroes the predictors and vectors of the motion-vector state r3.
PPC_FUNC_IMPL(__imp__sub_82A73E10) { unbuilt_routine(ctx, base, 0x82A73E10); }
// Resets the three intra DC predictors of the decoder r3 to 1024.
PPC_FUNC_IMPL(__imp__sub_82A73E28) { unbuilt_routine(ctx, base, 0x82A73E28); }
