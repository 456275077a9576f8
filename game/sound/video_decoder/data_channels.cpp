// The decoder instance's data channels as the movie player's demultiplexer
// reaches them: the signal flag of a channel and the status word of a
// component. Not built yet: each reports its call and does nothing; the
// reads answer 0 (flag clear, status 0).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Signal flag of channel r4 of the instance r3: write r5 / read.
PPC_FUNC_IMPL(__imp__sub_829D2860) { unbuilt_routine(ctx, base, 0x829D2860); }
PPC_FUNC_IMPL(__imp__sub_829D2878) { unbuilt_routine_result(ctx, base, 0x829D2878, 0); }
// Status word of the component r4 of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D17B0) { unbuilt_routine_result(ctx, base, 0x829D17B0, 0); }
