// The video decoder's controls that the movie player's adapters and decoding
// step reach: the playback speed of the video side. Not built yet: it
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Playback speed r4 of the instance r3 for the video side.
PPC_FUNC_IMPL(__imp__sub_829CECE0) { unbuilt_routine(ctx, base, 0x829CECE0); }
