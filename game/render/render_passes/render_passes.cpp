// Render passes of the frame that the pass dispatcher runs. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// The pass of bit 0x400.
PPC_FUNC_IMPL(__imp__sub_82548A20) { unbuilt_routine(ctx, base, 0x82548A20); }

// End of the scene-camera off-screen pass: r3 = destination texture or 0.
PPC_FUNC_IMPL(__imp__sub_8254D2C0) { unbuilt_routine(ctx, base, 0x8254D2C0); }
