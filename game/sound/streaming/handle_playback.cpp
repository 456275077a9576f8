// Playback set-up of a stream handle. Not translated yet: it reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Restarts handle r3's reader on a file: r4 = name, r5 = open mode word, r6
// = start sector, r7 = size in sectors.
PPC_FUNC_IMPL(__imp__sub_829AF928) { velra::game::unbuilt_routine(ctx, base, 0x829AF928); }
