// Sound events started and stopped by event: not translated yet.
// Each reports its call; the play entries answer -1 (no sound).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

PPC_FUNC_IMPL(__imp__sub_82667130) { unbuilt_routine_result(ctx, base, 0x82667130, 0xFFFFFFFFu); }
PPC_FUNC_IMPL(__imp__sub_82667B00) { unbuilt_routine(ctx, base, 0x82667B00); }
// Plays event r3 as a positioned sound at v1.
PPC_FUNC_IMPL(__imp__sub_82668FB8) { unbuilt_routine(ctx, base, 0x82668FB8); }
// Plays event r4 on the sound manager r3 at volume f1; r3 = a voice handle, -1 = none.
PPC_FUNC_IMPL(__imp__sub_82666DA0) { unbuilt_routine_result(ctx, base, 0x82666DA0, 0xFFFFFFFFu); }
