// The video decoder's instance creation, instance check and error report as
// the movie player reaches them. Not built yet: each reports its call; the
// creation answers 0 (no instance free), the check -1 (no instance is in use)
// and the report does nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// Instance check of r3: 0 when it is a decoder instance in use, else -1.
PPC_FUNC_IMPL(__imp__sub_829D6128) {
  unbuilt_routine_result(ctx, base, 0x829D6128, 0xFFFFFFFFFFFFFFFFull);
}
// Reports the code r4 on the error callback record of the decoder instance
// r3 (0 = the default record).
PPC_FUNC_IMPL(__imp__sub_829D9830) { unbuilt_routine(ctx, base, 0x829D9830); }
// Creates a video decoder instance: its address, or 0 when all are in use.
PPC_FUNC_IMPL(__imp__sub_829D6640) { unbuilt_routine_result(ctx, base, 0x829D6640, 0); }
