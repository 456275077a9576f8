// The video decoder's time source and timing statistics. Not built yet: each
// reports its call and does nothing; the time, the tick rate and the
// counter test answer 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Ticks per second (64-bit).
PPC_FUNC_IMPL(__imp__sub_829D3570) { unbuilt_routine_result(ctx, base, 0x829D3570, 0); }
// 1 when the time counter is unusable (its frequency word is 0 or 1).
PPC_FUNC_IMPL(__imp__sub_829D32E8) { unbuilt_routine_result(ctx, base, 0x829D32E8, 0); }
// Starts the time source in the mode r3 (one user more).
PPC_FUNC_IMPL(__imp__sub_829D3330) { unbuilt_routine(ctx, base, 0x829D3330); }
// Stops the time source (one user fewer).
PPC_FUNC_IMPL(__imp__sub_829D3258) { unbuilt_routine(ctx, base, 0x829D3258); }
// Performance-counter now (64-bit), 0 when it is not used.
PPC_FUNC_IMPL(__imp__sub_829D3288) { unbuilt_routine_result(ctx, base, 0x829D3288, 0); }
// The 64-bit performance-counter frequency.
PPC_FUNC_IMPL(__imp__sub_829D3310) { unbuilt_routine_result(ctx, base, 0x829D3310, 0); }
