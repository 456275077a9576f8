// 2D drawing layer: virtual screen and resource slots.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_824DC040) { velra::game::unbuilt_routine(ctx, base, 0x824DC040); }
PPC_FUNC_IMPL(__imp__sub_824DE6F8) { velra::game::unbuilt_routine(ctx, base, 0x824DE6F8); }
PPC_FUNC_IMPL(__imp__sub_824E3FC8) { velra::game::unbuilt_routine(ctx, base, 0x824E3FC8); }
