// 2D drawing layer: layer commands.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Full-screen layer command from value r3 and placement block r5.
PPC_FUNC_IMPL(__imp__sub_824E11C8) { velra::game::unbuilt_routine(ctx, base, 0x824E11C8); }
