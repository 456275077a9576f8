// 2D drawing layer: the frame's draw pass and presentation reset.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824DD9A8) { velra::game::unbuilt_routine(ctx, base, 0x824DD9A8); }
PPC_FUNC_IMPL(__imp__sub_824DED90) { velra::game::unbuilt_routine(ctx, base, 0x824DED90); }
