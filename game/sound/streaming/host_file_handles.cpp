// Host-file handle operations of the host-file device. Not translated yet: each
// reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Whether handle r3 has an open file: answers no (0).
PPC_FUNC_IMPL(__imp__sub_829AAA08) { unbuilt_routine_result(ctx, base, 0x829AAA08, 0); }
// File size of handle r3, low word: answers 0.
PPC_FUNC_IMPL(__imp__sub_829A9188) { unbuilt_routine_result(ctx, base, 0x829A9188, 0); }
// Closes handle r3.
PPC_FUNC_IMPL(__imp__sub_829AA148) { unbuilt_routine(ctx, base, 0x829AA148); }
