// The decoder instance's data channels as the movie player's video
// component and demultiplexer reach them: the chunk-buffer object of a
// channel, its readable and free regions, consumption and commit, its
// capacity, amounts and totals, the time
// list, the private channel's destination records, and the reading and
// widening of a chunk buffer's running counters. Not built yet: each reports
// its call and does nothing; those whose answer is read answer 0 (no object,
// no error, no data, flag clear, time list not full, no record), and the
// region and counter outputs stay as the caller set them.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Free (side 0) / readable (side 1) regions of channel r4 of the instance r3
// into the two {address, length} pairs at r5; 0 or an error code.
PPC_FUNC_IMPL(__imp__sub_829D2F38) { unbuilt_routine_result(ctx, base, 0x829D2F38, 0); }
PPC_FUNC_IMPL(__imp__sub_829D2F40) { unbuilt_routine_result(ctx, base, 0x829D2F40, 0); }
// Commits / consumes r5 bytes of channel r4 of the instance r3; 0 or an error.
PPC_FUNC_IMPL(__imp__sub_829D3248) { unbuilt_routine_result(ctx, base, 0x829D3248, 0); }
PPC_FUNC_IMPL(__imp__sub_829D3250) { unbuilt_routine_result(ctx, base, 0x829D3250, 0); }
// Capacity word / amount word / amount of data of channel r4 of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D26D8) { unbuilt_routine_result(ctx, base, 0x829D26D8, 0); }
PPC_FUNC_IMPL(__imp__sub_829D26E8) { unbuilt_routine_result(ctx, base, 0x829D26E8, 0); }
// 1 when the time list of channel r4 of the instance r3 is full.
PPC_FUNC_IMPL(__imp__sub_829D41E0) { unbuilt_routine_result(ctx, base, 0x829D41E0, 0); }
// Appends the time record r5 to the time list of channel r4 of the instance
// r3 (result word r6); 0 or 0xFF000421.
PPC_FUNC_IMPL(__imp__sub_829D4278) { unbuilt_routine_result(ctx, base, 0x829D4278, 0); }
// Destination record of the sub-stream r5 of the private channel r4 of the
// instance r3; 0 = none.
PPC_FUNC_IMPL(__imp__sub_829D24D0) { unbuilt_routine_result(ctx, base, 0x829D24D0, 0); }
// Bytes the buffer object r3 has received into the word r4 and passed back
// into the word r5.
PPC_FUNC_IMPL(__imp__sub_829D2D68) { unbuilt_routine(ctx, base, 0x829D2D68); }
// Chunk-buffer object of the channel r4 of the instance r3 into *r5: 0 = done.
PPC_FUNC_IMPL(__imp__sub_829D2770) { unbuilt_routine_result(ctx, base, 0x829D2770, 0); }
// The 64-bit total r3 widened by the wrapping 32-bit counter r4.
PPC_FUNC_IMPL(__imp__sub_829D29F8) { unbuilt_routine_result(ctx, base, 0x829D29F8, 0); }
// Copies the four words at r6 into the 16-byte record r5 of the slot r4 of
// the player r3.
PPC_FUNC_IMPL(__imp__sub_829D2498) { unbuilt_routine(ctx, base, 0x829D2498); }
