// The view-blocking tests of scene elements. Not translated yet: the target
// test answers "clear" and the view test "not blocking".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Element against one target: r3 = view point, r4 = target, r5 = offset,
// r7 = shape, r8 = per-view state, f1 = size; r3 = 0 when blocked.
PPC_FUNC_IMPL(__imp__sub_825C0C18) { unbuilt_routine_result(ctx, base, 0x825C0C18, 1); }
// Element against the view alone: the same r3, r5, r7, r8, f1 = near value,
// f2 = size; r3 non-zero when the element blocks the view.
PPC_FUNC_IMPL(__imp__sub_825C0DC0) { unbuilt_routine_result(ctx, base, 0x825C0DC0, 0); }
