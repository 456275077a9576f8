// Window manager routines the subtitle window and the element drawing call
// before they are translated: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Cross-fading text draw.
PPC_FUNC_IMPL(__imp__sub_824C9A90) { velra::game::unbuilt_routine(ctx, base, 0x824C9A90); }
// Panel window draw: r3 = panel record, f1 = fade.
PPC_FUNC_IMPL(__imp__sub_824CB4C0) { velra::game::unbuilt_routine(ctx, base, 0x824CB4C0); }
