// Render passes of the frame that the pass dispatcher runs. Not translated
// yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_8254AF18) { unbuilt_routine(ctx, base, 0x8254AF18); }
PPC_FUNC_IMPL(__imp__sub_8254B718) { unbuilt_routine(ctx, base, 0x8254B718); }
PPC_FUNC_IMPL(__imp__sub_8254DA30) { unbuilt_routine(ctx, base, 0x8254DA30); }

// Binds and clears the half-resolution target before the scene stage.
PPC_FUNC_IMPL(__imp__sub_8254B8D8) { unbuilt_routine(ctx, base, 0x8254B8D8); }
// Full-frame filter and blend pass over the half-resolution picture.
PPC_FUNC_IMPL(__imp__sub_8254B9F8) { unbuilt_routine(ctx, base, 0x8254B9F8); }
// Screen texture blend pass (bit 0x100), wave distortion feedback pass (bit
// 0x200) and the pass of bit 0x400.
PPC_FUNC_IMPL(__imp__sub_82554500) { unbuilt_routine(ctx, base, 0x82554500); }
PPC_FUNC_IMPL(__imp__sub_82555320) { unbuilt_routine(ctx, base, 0x82555320); }
PPC_FUNC_IMPL(__imp__sub_82548A20) { unbuilt_routine(ctx, base, 0x82548A20); }
