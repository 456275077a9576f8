// The net contact response.
// Not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

PPC_FUNC_IMPL(__imp__sub_82685570) { velra::game::unbuilt_routine(ctx, base, 0x82685570); }
PPC_FUNC_IMPL(__imp__sub_82685C68) { velra::game::unbuilt_routine(ctx, base, 0x82685C68); }
