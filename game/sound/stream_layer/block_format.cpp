// The block format behind a 0x8000 header: its conversion step and the
// derivation of the decoder's mask-sequence parameters from a text. Not
// translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Conversion step of format kind 0 (r3 = StreamFormatRecord).
PPC_FUNC_IMPL(__imp__sub_829B8FB8) { velra::game::unbuilt_routine(ctx, base, 0x829B8FB8); }

// Mask-sequence parameters from a text: r3 = text, r4 = 8, r5, r6, r7 =
// addresses of the three s16 values.
PPC_FUNC_IMPL(__imp__sub_829B8648) { velra::game::unbuilt_routine(ctx, base, 0x829B8648); }
