// Accessors of a stream-header block through its MovieHeaderInfo, which
// pick the reader of the entry's layout version. Not built yet: each
// reports its call and answers 0 (no value), leaving its result words.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Audio coding code of the stream r4 into the word r5.
PPC_FUNC_IMPL(__imp__sub_829C4C70) { unbuilt_routine_result(ctx, base, 0x829C4C70, 0); }
// Picture size of the stream r4 into the words r5 and r6.
PPC_FUNC_IMPL(__imp__sub_829C4D60) { unbuilt_routine_result(ctx, base, 0x829C4D60, 0); }
// Text version of the header block into the words r4 (major) and r5 (minor).
PPC_FUNC_IMPL(__imp__sub_829C4A68) { unbuilt_routine_result(ctx, base, 0x829C4A68, 0); }
// Block word +140 / +18 into the word r4.
PPC_FUNC_IMPL(__imp__sub_829C4B08) { unbuilt_routine_result(ctx, base, 0x829C4B08, 0); }
// Block byte +178 / +194 into the word r4.
PPC_FUNC_IMPL(__imp__sub_829C4B80) { unbuilt_routine_result(ctx, base, 0x829C4B80, 0); }
// Block word +184 / +200 into the word r4.
PPC_FUNC_IMPL(__imp__sub_829C4BF8) { unbuilt_routine_result(ctx, base, 0x829C4BF8, 0); }
// Block word +188 / +204 into the word r4.
PPC_FUNC_IMPL(__imp__sub_829C4C20) { unbuilt_routine_result(ctx, base, 0x829C4C20, 0); }
// Descriptor flag of the stream r4 into the word r5.
PPC_FUNC_IMPL(__imp__sub_829C4E28) { unbuilt_routine_result(ctx, base, 0x829C4E28, 0); }
