// The UI window manager's set-up and its drawing of the window layers. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_824C4BD0) { unbuilt_routine(ctx, base, 0x824C4BD0); }
PPC_FUNC_IMPL(__imp__sub_824C4CF0) { unbuilt_routine(ctx, base, 0x824C4CF0); }
