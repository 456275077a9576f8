// The menu layer's balloon frames, the four shapes a speech bubble is drawn
// in (centre, size, colour word, priority and style byte). Not translated
// yet: each reports its call and draws nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82583350) { unbuilt_routine(ctx, base, 0x82583350); }
PPC_FUNC_IMPL(__imp__sub_82584450) { unbuilt_routine(ctx, base, 0x82584450); }
PPC_FUNC_IMPL(__imp__sub_82584D50) { unbuilt_routine(ctx, base, 0x82584D50); }
PPC_FUNC_IMPL(__imp__sub_825851B0) { unbuilt_routine(ctx, base, 0x825851B0); }
