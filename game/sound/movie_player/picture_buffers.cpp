// The picture buffers of the video component: decode targets, the choice of
// the next picture to present and the entries' set-up. Not built yet: each
// reports its call and writes nothing; the decode targets answer -1 (no
// buffer free) and the choice 0 (no picture).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Decode targets of the picture with the header results r4 of the instance
// r3: frame descriptor into r5, the entry into the word r6; 0 when ready.
PPC_FUNC_IMPL(__imp__sub_829C8050) {
  unbuilt_routine_result(ctx, base, 0x829C8050, 0xFFFFFFFFFFFFFFFFull);
}
// Next decoded entry of the instance r3 to hand out, or 0.
PPC_FUNC_IMPL(__imp__sub_829C4458) { unbuilt_routine_result(ctx, base, 0x829C4458, 0); }
// Sets up r5 entries from r3 on the frame-buffer addresses from r4.
PPC_FUNC_IMPL(__imp__sub_829C99C0) { unbuilt_routine(ctx, base, 0x829C99C0); }
