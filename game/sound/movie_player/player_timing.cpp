// The instance's timing block as the video component reads it: the
// I-picture interval statistics, the playback speed and the output check of
// a picture, and the frame-rate record of a rate. Not built yet: each reports its call and writes
// nothing; the speed answers 0 and the output check 0 (not ready).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Adds the I picture at time r4 to the interval statistics of the timing
// block r3.
PPC_FUNC_IMPL(__imp__sub_829C52D0) { unbuilt_routine(ctx, base, 0x829C52D0); }
// Playback speed of the instance r3 (1000 = normal).
PPC_FUNC_IMPL(__imp__sub_829C5F68) { unbuilt_routine_result(ctx, base, 0x829C5F68, 0); }
// Output check of the picture information record r4 of the instance r3:
// non-zero when the picture may go to the output.
PPC_FUNC_IMPL(__imp__sub_829C6BC0) { unbuilt_routine_result(ctx, base, 0x829C6BC0, 0); }
// Frame-rate record r3 from the rate r4 in thousandths: {0, 0, rate,
// numerator, denominator}.
PPC_FUNC_IMPL(__imp__sub_829C5240) { unbuilt_routine(ctx, base, 0x829C5240); }
// Position offset of the timing record r3 = the value r4 at the rate r5.
PPC_FUNC_IMPL(__imp__sub_829C5610) { unbuilt_routine(ctx, base, 0x829C5610); }
// 1 when the player r3 has reached its target position (1 without a target).
PPC_FUNC_IMPL(__imp__sub_829C5EB0) { unbuilt_routine_result(ctx, base, 0x829C5EB0, 1); }
