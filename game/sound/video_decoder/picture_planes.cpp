// Picture planes and the per-picture descriptor set-up of a decoder instance,
// run by the decode entry before the picture data loop. Not built yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Sets up the picture buffers of the decoder r3 from its picture request.
PPC_FUNC_IMPL(__imp__sub_829DDFB8) { unbuilt_routine(ctx, base, 0x829DDFB8); }
// Resets the forward prediction of the decoder r3 for a new picture.
PPC_FUNC_IMPL(__imp__sub_829DE8F8) { unbuilt_routine(ctx, base, 0x829DE8F8); }
// Resets the backward prediction of the decoder r3 for a new picture.
PPC_FUNC_IMPL(__imp__sub_829DE940) { unbuilt_routine(ctx, base, 0x829DE940); }
