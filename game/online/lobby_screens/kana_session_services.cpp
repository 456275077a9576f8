// The kana session's active test, composition length and pending-list
// append and drop. Not translated yet: each reports its call; the active
// test answers "not active", the length 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

PPC_FUNC_IMPL(__imp__sub_82556CB8) { unbuilt_routine_result(ctx, base, 0x82556CB8, 0); }
PPC_FUNC_IMPL(__imp__sub_82557548) { unbuilt_routine_result(ctx, base, 0x82557548, 0); }
PPC_FUNC_IMPL(__imp__sub_82558ED8) { unbuilt_routine(ctx, base, 0x82558ED8); }
PPC_FUNC_IMPL(__imp__sub_82558978) { unbuilt_routine(ctx, base, 0x82558978); }
