// The presence, friends, text check, storage and profile services of the
// offline console. Not built yet: each reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// The number handed over repeats the address in the routine's own name, here 82980E78. Nothing
// checks that the two agree, so a copied line with the old number would report the wrong routine.
// No body sets r3 itself: the caller finds there whatever unbuilt_routine leaves.
PPC_FUNC_IMPL(__imp__sub_82980E78) { unbuilt_routine(ctx, base, 0x82980E78); }
PPC_FUNC_IMPL(__imp__sub_82980A68) { unbuilt_routine(ctx, base, 0x82980A68); }
PPC_FUNC_IMPL(__imp__sub_82980CF8) { unbuilt_routine(ctx, base, 0x82980CF8); }
PPC_FUNC_IMPL(__imp__sub_82980FB0) { unbuilt_routine(ctx, base, 0x82980FB0); }
PPC_FUNC_IMPL(__imp__sub_829810F0) { unbuilt_routine(ctx, base, 0x829810F0); }
PPC_FUNC_IMPL(__imp__sub_82980BC8) { unbuilt_routine(ctx, base, 0x82980BC8); }
PPC_FUNC_IMPL(__imp__sub_829817A0) { unbuilt_routine(ctx, base, 0x829817A0); }
// The definitions do not follow address order, and none depends on its place.
PPC_FUNC_IMPL(__imp__sub_82982378) { unbuilt_routine(ctx, base, 0x82982378); }
PPC_FUNC_IMPL(__imp__sub_82982430) { unbuilt_routine(ctx, base, 0x82982430); }
PPC_FUNC_IMPL(__imp__sub_82981510) { unbuilt_routine(ctx, base, 0x82981510); }
PPC_FUNC_IMPL(__imp__sub_82981230) { unbuilt_routine(ctx, base, 0x82981230); }
PPC_FUNC_IMPL(__imp__sub_82982370) { unbuilt_routine(ctx, base, 0x82982370); }
PPC_FUNC_IMPL(__imp__sub_829828E8) { unbuilt_routine(ctx, base, 0x829828E8); }
