// The half-pel prediction kernels of the motion-compensation kernel table.
// Not built yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Chroma 8 x 8 prediction: full position, horizontal, vertical and diagonal half.
PPC_FUNC_IMPL(__imp__sub_82A77788) { unbuilt_routine(ctx, base, 0x82A77788); }
PPC_FUNC_IMPL(__imp__sub_82A77A78) { unbuilt_routine(ctx, base, 0x82A77A78); }
PPC_FUNC_IMPL(__imp__sub_82A778E0) { unbuilt_routine(ctx, base, 0x82A778E0); }
PPC_FUNC_IMPL(__imp__sub_82A77C10) { unbuilt_routine(ctx, base, 0x82A77C10); }
// Luma 16 x 16 prediction: full position, horizontal, vertical and diagonal half.
PPC_FUNC_IMPL(__imp__sub_82A77F18) { unbuilt_routine(ctx, base, 0x82A77F18); }
PPC_FUNC_IMPL(__imp__sub_82A785D0) { unbuilt_routine(ctx, base, 0x82A785D0); }
PPC_FUNC_IMPL(__imp__sub_82A78230) { unbuilt_routine(ctx, base, 0x82A78230); }
PPC_FUNC_IMPL(__imp__sub_82A78C08) { unbuilt_routine(ctx, base, 0x82A78C08); }
