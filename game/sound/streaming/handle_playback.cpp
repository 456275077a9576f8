// Opening, starting and closing stream handles in caller work memory. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Open under the global lock: r3 = channels, r4 = work memory, r5 = its size;
// the handle or 0.
PPC_FUNC_IMPL(__imp__sub_829AFAB0) { unbuilt_routine_result(ctx, base, 0x829AFAB0, 0); }
// Open of one channel under the global lock: r3 = work memory, r4 = its size;
// the handle or 0.
PPC_FUNC_IMPL(__imp__sub_829AFAF0) { unbuilt_routine_result(ctx, base, 0x829AFAF0, 0); }
// r3 = handle, r4 = source buffer object: starts playback from it.
PPC_FUNC_IMPL(__imp__sub_829AFB48) { unbuilt_routine(ctx, base, 0x829AFB48); }
// r3 = handle: closes it.
PPC_FUNC_IMPL(__imp__sub_829AF7A8) { unbuilt_routine(ctx, base, 0x829AF7A8); }
// Closes every handle in use.
PPC_FUNC_IMPL(__imp__sub_829AF7E0) { unbuilt_routine(ctx, base, 0x829AF7E0); }
// Restarts handle r3's reader on a file: r4 = name, r5 = open mode word, r6
// = start sector, r7 = size in sectors.
PPC_FUNC_IMPL(__imp__sub_829AF928) { unbuilt_routine(ctx, base, 0x829AF928); }
