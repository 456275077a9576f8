// Services of the video component around its input: the unit finder, the
// consumption count and finished test of the input channel, the presentation
// time of a picture, the stream information copy, the
// picture store's layout check and the replay of the saved sequence header.
// Not built yet: each reports its call and does nothing. The unit finder
// finds no unit, the finished test answers 1 as for a missing channel, the
// layout check and the replay answer 0 (nothing refused, nothing replayed).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Next unit at the head of the instance r3's video input: *r4 length, *r5
// class, *r6 skip; 0 or the channel's error.
PPC_FUNC_IMPL(__imp__sub_829C9E48) { unbuilt_routine_result(ctx, base, 0x829C9E48, 0); }
// Finished flag of the instance r3's video input channel.
PPC_FUNC_IMPL(__imp__sub_829C7698) { unbuilt_routine_result(ctx, base, 0x829C7698, 1); }
// Presentation time of the picture at r5 (header results r4) of the instance
// r3 into *r6, a second time into *r7; r8 = new-group flag.
PPC_FUNC_IMPL(__imp__sub_829CA108) { unbuilt_routine(ctx, base, 0x829CA108); }
// Copies the sequence values (bit rate r4, header results r5, buffer size r6)
// into the stream information r3.
PPC_FUNC_IMPL(__imp__sub_829C7D68) { unbuilt_routine(ctx, base, 0x829C7D68); }
// Checks the instance r3's picture buffers against the stream information r4.
PPC_FUNC_IMPL(__imp__sub_829CA220) { unbuilt_routine_result(ctx, base, 0x829CA220, 0); }
// Replays the saved sequence header of the instance r3 (picture store r4);
// *r5 = 1 when it did.
PPC_FUNC_IMPL(__imp__sub_829C9CC8) { unbuilt_routine_result(ctx, base, 0x829C9CC8, 0); }
