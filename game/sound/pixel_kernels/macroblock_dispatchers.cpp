// The macroblock dispatchers the video decoder's dispatch tables hold: intra
// output, forward, backward and bidirectional prediction, and the skipped
// macroblocks of I/P and of B pictures (r3 = the decoder instance). Not built
// yet: each reports its call and writes nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Intra macroblock output.
PPC_FUNC_IMPL(__imp__sub_82A74C10) { unbuilt_routine(ctx, base, 0x82A74C10); }
// Skipped macroblocks of I and P pictures: co-located copy.
PPC_FUNC_IMPL(__imp__sub_82A74E30) { unbuilt_routine(ctx, base, 0x82A74E30); }
// Skipped macroblocks of B pictures: the previous prediction repeated.
PPC_FUNC_IMPL(__imp__sub_82A74F58) { unbuilt_routine(ctx, base, 0x82A74F58); }
// Forward-predicted macroblock.
PPC_FUNC_IMPL(__imp__sub_82A75020) { unbuilt_routine(ctx, base, 0x82A75020); }
// Backward-predicted macroblock.
PPC_FUNC_IMPL(__imp__sub_82A75148) { unbuilt_routine(ctx, base, 0x82A75148); }
// Bidirectionally predicted macroblock.
PPC_FUNC_IMPL(__imp__sub_82A75270) { unbuilt_routine(ctx, base, 0x82A75270); }
