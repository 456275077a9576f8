// Frame rate, pacing pattern, pacing gate, playback speed and single-step
// clock advance of a decoder instance. Not built yet: each reports its call
// and writes nothing; the public ones and the gate answer 0 (no picture may
// be taken yet).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Frame rate in thousandths of the current sequence of instance r3 into r4.
PPC_FUNC_IMPL(__imp__sub_829C5C50) { unbuilt_routine_result(ctx, base, 0x829C5C50, 0); }
// Pacing pattern (m into r4, d into r5) for the frame rate r3.
PPC_FUNC_IMPL(__imp__sub_829C60F0) { unbuilt_routine(ctx, base, 0x829C60F0); }
// Pacing pattern r4, r5 of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829C5F70) { unbuilt_routine_result(ctx, base, 0x829C5F70, 0); }
// Playback speed of the instance r3 = r4 (thousandths); answers the speed.
PPC_FUNC_IMPL(__imp__sub_829C5F60) { unbuilt_routine_result(ctx, base, 0x829C5F60, 0); }
// Clock advance of the instance r3 for the request r4 (2 = one frame).
PPC_FUNC_IMPL(__imp__sub_829C65B8) { unbuilt_routine(ctx, base, 0x829C65B8); }
// Pacing gate of the instance r3: 1 when a new picture may be taken now.
PPC_FUNC_IMPL(__imp__sub_829C5FE0) { unbuilt_routine_result(ctx, base, 0x829C5FE0, 0); }
