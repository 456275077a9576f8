// The decoder core's picture operations the video component calls: the
// slice probes of B and P pictures, decoding or passing
// over a picture's slices. Not built yet: each
// reports its call and writes nothing; the probes answer 0 (decode the
// picture) and the slice operations status 0 with nothing consumed.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// B-picture probe (r3 = data, r4 = length, r5 = size product): non-zero when
// the picture must not be decoded.
PPC_FUNC_IMPL(__imp__sub_829D8FB8) { unbuilt_routine_result(ctx, base, 0x829D8FB8, 0); }
// P-picture probe, as the B-picture probe.
PPC_FUNC_IMPL(__imp__sub_829D9280) { unbuilt_routine_result(ctx, base, 0x829D9280, 0); }
// Decodes the slices of the picture at the head of the chunk buffer r4 with
// the core r3 into the frame descriptor r5: the status.
PPC_FUNC_IMPL(__imp__sub_829D95E0) { unbuilt_routine_result(ctx, base, 0x829D95E0, 0); }
// Passes over the slices of the picture at the head of the chunk buffer r4
// with the core r3: the status.
PPC_FUNC_IMPL(__imp__sub_829D96D0) { unbuilt_routine_result(ctx, base, 0x829D96D0, 0); }
