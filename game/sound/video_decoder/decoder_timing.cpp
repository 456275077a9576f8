// The video decoder's time source, timing statistics and the instance's
// duration and audio-clock queues. Not built yet: each reports its call and
// writes nothing; the time answers 0 and the audio-clock queue has no entry.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Current time in ticks (64-bit) for the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D3498) { unbuilt_routine_result(ctx, base, 0x829D3498, 0); }
// Adds the sample r4 to the timing statistics record r3.
PPC_FUNC_IMPL(__imp__sub_829D35D0) { unbuilt_routine(ctx, base, 0x829D35D0); }
// Appends the duration r4 to the duration queue of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D8BA0) { unbuilt_routine(ctx, base, 0x829D8BA0); }
// Next audio-clock entry of the instance r3 (rate into r4, samples into r5):
// 1 when there was one.
PPC_FUNC_IMPL(__imp__sub_829D8CB8) { unbuilt_routine_result(ctx, base, 0x829D8CB8, 0); }
// Pushes the value r4 with its companion r5 into the word queue of the
// player r3: 1 when stored, 0 when the queue is full.
PPC_FUNC_IMPL(__imp__sub_829D8C20) { unbuilt_routine_result(ctx, base, 0x829D8C20, 0); }
