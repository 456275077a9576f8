// Scene stage routines that the frame stage calls and that are not translated
// in this tree yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_825C93C8) { unbuilt_routine(ctx, base, 0x825C93C8); }
