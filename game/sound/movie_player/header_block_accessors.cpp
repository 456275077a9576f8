// Accessors of a stream-header block through its HeaderProbeEntry, which
// pick the reader of the entry's layout version. Not built yet: each
// reports its call and answers 0 (no value), leaving its result words.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Presence of the stream r4 in the block of entry r3 into the word r5.
PPC_FUNC_IMPL(__imp__sub_829C4A18) { unbuilt_routine_result(ctx, base, 0x829C4A18, 0); }
// Header word of the block of entry r3 into the word r4.
PPC_FUNC_IMPL(__imp__sub_829C4C48) { unbuilt_routine_result(ctx, base, 0x829C4C48, 0); }
// Audio coding code of the stream r4 into the word r5.
PPC_FUNC_IMPL(__imp__sub_829C4C70) { unbuilt_routine_result(ctx, base, 0x829C4C70, 0); }
// Second audio word of the stream r4 into the word r5.
PPC_FUNC_IMPL(__imp__sub_829C4CC0) { unbuilt_routine_result(ctx, base, 0x829C4CC0, 0); }
// Third audio word of the stream r4 into the word r5.
PPC_FUNC_IMPL(__imp__sub_829C4CE8) { unbuilt_routine_result(ctx, base, 0x829C4CE8, 0); }
// Picture size of the stream r4 into the words r5 and r6.
PPC_FUNC_IMPL(__imp__sub_829C4D60) { unbuilt_routine_result(ctx, base, 0x829C4D60, 0); }
// Property byte of the stream r4 into the word r5.
PPC_FUNC_IMPL(__imp__sub_829C4DB0) { unbuilt_routine_result(ctx, base, 0x829C4DB0, 0); }
// Class byte of the stream r4 into the word r5.
PPC_FUNC_IMPL(__imp__sub_829C4EC8) { unbuilt_routine_result(ctx, base, 0x829C4EC8, 0); }
