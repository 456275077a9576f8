// Option words of a decoder instance as the movie handle services reach
// them. Not built yet: each reports its call, writes nothing and answers 0.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine_result;

// Option r4 of the instance r3 (0 = the module default) = r5.
PPC_FUNC_IMPL(__imp__sub_829C51A0) { unbuilt_routine_result(ctx, base, 0x829C51A0, 0); }
// Option r4 of the instance r3 (0 = the module default) into the word r5.
PPC_FUNC_IMPL(__imp__sub_829C5068) { unbuilt_routine_result(ctx, base, 0x829C5068, 0); }
