// The decoder instance's data channels as the movie player's video component
// reaches them: the chunk-buffer object of a channel, its readable split data,
// its capacity, amounts and totals, its consumption, its signal and finished
// flags, and the reading and widening of a chunk buffer's running counters.
// Not built yet: each reports its call and does nothing. The queries answer
// 0 (no object, no data, nothing counted), the finished flag 1 as for a
// channel that is not there, the signal flag 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Chunk-buffer object of the channel r4 of the instance r3 into *r5: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829D2770) { unbuilt_routine_result(ctx, base, 0x829D2770, 0); }
// Readable split data of the channel r4 of the instance r3 into the seven words at r5.
PPC_FUNC_IMPL(__imp__sub_829D2F40) { unbuilt_routine_result(ctx, base, 0x829D2F40, 0); }
// Capacity in bytes of the channel r4 of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D26D8) { unbuilt_routine_result(ctx, base, 0x829D26D8, 0); }
// Read-bytes total of the channel r4 of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D26E8) { unbuilt_routine_result(ctx, base, 0x829D26E8, 0); }
// Consumes r5 readable bytes of the channel r4 of the instance r3: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829D3250) { unbuilt_routine_result(ctx, base, 0x829D3250, 0); }
// Signal flag of the channel r4 of the instance r3 = r5.
PPC_FUNC_IMPL(__imp__sub_829D2860) { unbuilt_routine(ctx, base, 0x829D2860); }
// Signal flag of the channel r4 of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D2878) { unbuilt_routine_result(ctx, base, 0x829D2878, 0); }
// Running counters of the chunk buffer r3 into *r4 (received) and *r5 (consumed).
PPC_FUNC_IMPL(__imp__sub_829D2D68) { unbuilt_routine(ctx, base, 0x829D2D68); }
// The 64-bit total r3 widened by the wrapping 32-bit counter r4.
PPC_FUNC_IMPL(__imp__sub_829D29F8) { unbuilt_routine_result(ctx, base, 0x829D29F8, 0); }
