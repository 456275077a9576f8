// Scene stage routines that the frame stage calls and that are not translated
// in this tree yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_825C2508) { unbuilt_routine(ctx, base, 0x825C2508); }
PPC_FUNC_IMPL(__imp__sub_825C27C8) { unbuilt_routine(ctx, base, 0x825C27C8); }
PPC_FUNC_IMPL(__imp__sub_825C29A0) { unbuilt_routine(ctx, base, 0x825C29A0); }
PPC_FUNC_IMPL(__imp__sub_825C3670) { unbuilt_routine(ctx, base, 0x825C3670); }
PPC_FUNC_IMPL(__imp__sub_825C93C8) { unbuilt_routine(ctx, base, 0x825C93C8); }
