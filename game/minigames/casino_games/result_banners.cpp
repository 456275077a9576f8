// The casino's result banners of a table round. Not translated yet: each
// routine reports its call and shows nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// ---- r3 = character index (9 = none): the win banner.
PPC_FUNC_IMPL(__imp__sub_824457E8) { velra::game::unbuilt_routine(ctx, base, 0x824457E8); }

// ---- The lose banner.
PPC_FUNC_IMPL(__imp__sub_82445958) { velra::game::unbuilt_routine(ctx, base, 0x82445958); }

// ---- The push banner.
PPC_FUNC_IMPL(__imp__sub_82445A28) { velra::game::unbuilt_routine(ctx, base, 0x82445A28); }

// ---- The surrender banner.
PPC_FUNC_IMPL(__imp__sub_82445AF8) { velra::game::unbuilt_routine(ctx, base, 0x82445AF8); }

// ---- The insurance banner.
PPC_FUNC_IMPL(__imp__sub_82445BC8) { velra::game::unbuilt_routine(ctx, base, 0x82445BC8); }
