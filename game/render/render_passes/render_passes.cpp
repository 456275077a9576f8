// Render passes of the frame and the capture renders. Not translated yet:
// each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_82532628) { unbuilt_routine(ctx, base, 0x82532628); }
PPC_FUNC_IMPL(__imp__sub_82532BD8) { unbuilt_routine(ctx, base, 0x82532BD8); }
PPC_FUNC_IMPL(__imp__sub_82532D30) { unbuilt_routine(ctx, base, 0x82532D30); }
PPC_FUNC_IMPL(__imp__sub_82536158) { unbuilt_routine(ctx, base, 0x82536158); }
PPC_FUNC_IMPL(__imp__sub_82537E70) { unbuilt_routine(ctx, base, 0x82537E70); }
PPC_FUNC_IMPL(__imp__sub_82538F28) { unbuilt_routine(ctx, base, 0x82538F28); }
PPC_FUNC_IMPL(__imp__sub_8253C5A8) { unbuilt_routine(ctx, base, 0x8253C5A8); }
PPC_FUNC_IMPL(__imp__sub_8253EE10) { unbuilt_routine(ctx, base, 0x8253EE10); }
PPC_FUNC_IMPL(__imp__sub_825460A0) { unbuilt_routine(ctx, base, 0x825460A0); }
PPC_FUNC_IMPL(__imp__sub_82546280) { unbuilt_routine(ctx, base, 0x82546280); }
PPC_FUNC_IMPL(__imp__sub_825463F0) { unbuilt_routine(ctx, base, 0x825463F0); }
PPC_FUNC_IMPL(__imp__sub_8254AF18) { unbuilt_routine(ctx, base, 0x8254AF18); }
PPC_FUNC_IMPL(__imp__sub_8254B110) { unbuilt_routine(ctx, base, 0x8254B110); }
PPC_FUNC_IMPL(__imp__sub_8254B2C8) { unbuilt_routine(ctx, base, 0x8254B2C8); }
PPC_FUNC_IMPL(__imp__sub_8254B718) { unbuilt_routine(ctx, base, 0x8254B718); }
PPC_FUNC_IMPL(__imp__sub_8254DA30) { unbuilt_routine(ctx, base, 0x8254DA30); }

// Capture render of kind 0: answers its parameter record r3, as the caller
// expects back.
PPC_FUNC_IMPL(__imp__sub_82538648) { unbuilt_routine(ctx, base, 0x82538648); }

// Activation of a camera record (r3 = 352-byte record, r4 = 0 from the model
// preview): the active camera copy and its shading state are not built yet.
PPC_FUNC_IMPL(__imp__sub_82545A68) { unbuilt_routine(ctx, base, 0x82545A68); }
