// Render passes of the frame that the pass dispatcher runs. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Camera stage of an OffscreenTarget (r3), reached through a function
// pointer: view and projection, the target's surfaces and viewport.
PPC_FUNC_IMPL(__imp__sub_825495F8) { unbuilt_routine(ctx, base, 0x825495F8); }
// Second stage of the character shadow-map pass: r3 = ShadowMapTarget, r4 =
// the caller's shadow parameters.
PPC_FUNC_IMPL(__imp__sub_8254F378) { unbuilt_routine(ctx, base, 0x8254F378); }
// Draw of the trail-jet particles.
PPC_FUNC_IMPL(__imp__sub_82550628) { unbuilt_routine(ctx, base, 0x82550628); }
