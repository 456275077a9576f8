// Files of the streaming library. Not translated yet: each reports its call
// and answers what stands for "nothing there".
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;
using velra::game::unbuilt_routine_result;

// File open of path r3, mode r4: no handle (0).
PPC_FUNC_IMPL(__imp__sub_829A7940) { unbuilt_routine_result(ctx, base, 0x829A7940, 0); }
// Size in bytes of file r3: -3, the answer for no handle.
PPC_FUNC_IMPL(__imp__sub_829A7588) {
  unbuilt_routine_result(ctx, base, 0x829A7588, 0xFFFFFFFFFFFFFFFDull);
}
// Read of r4 sectors of file r3 into reader r5: -3, a bad handle.
PPC_FUNC_IMPL(__imp__sub_829A6A50) {
  unbuilt_routine_result(ctx, base, 0x829A6A50, 0xFFFFFFFFFFFFFFFDull);
}
// Close of file r3.
PPC_FUNC_IMPL(__imp__sub_829A74A8) { unbuilt_routine(ctx, base, 0x829A74A8); }
