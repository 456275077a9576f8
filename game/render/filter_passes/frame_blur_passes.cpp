// The queued-mesh blur overlay and the full-frame blur-and-combine passes.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Queued-mesh blur overlay, run after the sorted object draws.
PPC_FUNC_IMPL(__imp__sub_8253D7E0) { unbuilt_routine(ctx, base, 0x8253D7E0); }
// Full-frame blur-and-combine pass of request bit 0x8: r3 = source texture.
PPC_FUNC_IMPL(__imp__sub_82540818) { unbuilt_routine(ctx, base, 0x82540818); }
// Full-frame blur-and-combine pass of request bit 0x10.
PPC_FUNC_IMPL(__imp__sub_82540B28) { unbuilt_routine(ctx, base, 0x82540B28); }
