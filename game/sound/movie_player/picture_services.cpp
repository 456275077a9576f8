// Services of the video component's picture side that its step reaches: the
// picture table's flags and waiting count, the skip decision, the skip, the
// decode of a picture, the sequence-end durations, the display order and the
// time codes and time records of a picture. Not built yet: each reports its
// call and does nothing. The waiting count answers 0, the skip decision 0
// (decode), the skip and the decode 0 (nothing refused), the sequence end -1
// (no duration to be had).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// End-of-input flag of the instance r3's picture store = 1.
PPC_FUNC_IMPL(__imp__sub_829C41D0) { unbuilt_routine(ctx, base, 0x829C41D0); }
// Header-seen word of the instance r3's picture store = r4.
PPC_FUNC_IMPL(__imp__sub_829C41F0) { unbuilt_routine(ctx, base, 0x829C41F0); }
// Decoded pictures of the instance r3 that wait for output, -1 at the end.
PPC_FUNC_IMPL(__imp__sub_829C4200) { unbuilt_routine_result(ctx, base, 0x829C4200, 0); }
// Skip decision for the picture whose data starts the region r4: 1 = skip.
PPC_FUNC_IMPL(__imp__sub_829CA518) { unbuilt_routine_result(ctx, base, 0x829CA518, 0); }
// Skips the picture at the head of the chunk buffer r4 of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829C9750) { unbuilt_routine_result(ctx, base, 0x829C9750, 0); }
// Decodes the picture at the head of the chunk buffer r4 of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829CA610) { unbuilt_routine_result(ctx, base, 0x829CA610, 0); }
// Duration of the sequence that ended on the instance r3: 0, -1 = not yet.
PPC_FUNC_IMPL(__imp__sub_829CA070) {
  unbuilt_routine_result(ctx, base, 0x829CA070, 0xFFFFFFFFFFFFFFFFull);
}
// Display-order update of the picture with the header results r4 (new-group
// flag r5) of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829C9268) { unbuilt_routine(ctx, base, 0x829C9268); }
// Time codes of the picture with the header results r4, 64-bit time r5,
// new-group flag r6, of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829CA180) { unbuilt_routine(ctx, base, 0x829CA180); }
// Builds the instance r3's current time record from its current time code.
PPC_FUNC_IMPL(__imp__sub_829C7C60) { unbuilt_routine(ctx, base, 0x829C7C60); }
