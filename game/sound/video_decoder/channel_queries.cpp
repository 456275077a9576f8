// Queries of a decoder instance's data channels and the
// attachment of its input source. Not built yet: each reports its call and
// does nothing; the queries answer 0 (no data), the
// attachment 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Amount of data of channel r4 of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D26F8) { unbuilt_routine_result(ctx, base, 0x829D26F8, 0); }
// Bytes held by the ring buffer of channel r4 of the instance r3.
PPC_FUNC_IMPL(__imp__sub_829D3050) { unbuilt_routine_result(ctx, base, 0x829D3050, 0); }
// Attaches the input source r4 to the instance r3: 0 or an error code.
PPC_FUNC_IMPL(__imp__sub_829D3198) { unbuilt_routine_result(ctx, base, 0x829D3198, 0); }
