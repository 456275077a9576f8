// The video decoder's services that the movie player's decoder instances
// reach: the instance check, the fill and the instance's sub-block, channel
// and component set-up, the component broadcast and presence test, the
// data-source binding and the byte copy. Not built yet: each reports its
// call and does nothing. The instance check answers -1 (no instance passes),
// the presence test 0 (absent); the set-up steps, the broadcast and the
// binding answer 0, since nothing was refused.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Clears the instance's block at r3 (+0..+12, +144).
PPC_FUNC_IMPL(__imp__sub_829D3638) { unbuilt_routine(ctx, base, 0x829D3638); }
