// Picture hand-off helpers of the movie handle: the header-chunk refresh by
// header number, the user-data pair of a picture, the header word of the
// held picture and the picture class check. Not built yet: each reports its
// call and does nothing; the header word answers 0, and the class check
// leaves its argument in r3.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Header-chunk refresh of handle r3 when the MovieFrameInfo r4 carries a
// newer header number.
PPC_FUNC_IMPL(__imp__sub_829BC328) { unbuilt_routine(ctx, base, 0x829BC328); }
// User-data pair of the picture r4 into MovieFrameInfo r5 of handle r3.
PPC_FUNC_IMPL(__imp__sub_829BC598) { unbuilt_routine(ctx, base, 0x829BC598); }
// Header word of the held picture of handle r3.
PPC_FUNC_IMPL(__imp__sub_829BCDB0) { unbuilt_routine_result(ctx, base, 0x829BCDB0, 0); }
// Picture class r3 checked: 1, 2 or 3.
PPC_FUNC_IMPL(__imp__sub_829C1628) { unbuilt_routine(ctx, base, 0x829C1628); }
