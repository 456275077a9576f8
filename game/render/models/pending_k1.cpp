// Patched draws of anchored point sets, built with the patched grid draws.
// Until then each reports its call and draws nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82482E88) { unbuilt_routine(ctx, base, 0x82482E88); }
PPC_FUNC_IMPL(__imp__sub_82483088) { unbuilt_routine(ctx, base, 0x82483088); }
