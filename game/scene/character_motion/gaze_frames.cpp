// The reference frames of gaze points, not translated yet.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Local point of a gaze frame: r3 = slot, r4 = frame selector, v1 = world point.
PPC_FUNC_IMPL(__imp__sub_82518548) { unbuilt_routine(ctx, base, 0x82518548); }
