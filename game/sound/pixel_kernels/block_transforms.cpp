// The block transform kernels whose addresses the decoder stores per picture
// and in an instance's decoding-state block. Not built yet: each reports its
// call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Transforms the six blocks of a macroblock.
PPC_FUNC_IMPL(__imp__sub_82A753B0) { unbuilt_routine(ctx, base, 0x82A753B0); }
// Transforms the coded blocks of a macroblock by its coded-block mask.
PPC_FUNC_IMPL(__imp__sub_82A75450) { unbuilt_routine(ctx, base, 0x82A75450); }
// Transform of a block with only its DC coefficient.
PPC_FUNC_IMPL(__imp__sub_82A75508) { unbuilt_routine(ctx, base, 0x82A75508); }
// Full inverse transform of a block.
PPC_FUNC_IMPL(__imp__sub_82A755A0) { unbuilt_routine(ctx, base, 0x82A755A0); }
