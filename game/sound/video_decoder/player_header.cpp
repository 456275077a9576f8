// Values of the instance's playback configuration block (+120). Not built
// yet: each reports its call; the display option answers -1 (no value), the
// header version 0 (no header).
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

// Display option of the instance r3's playback configuration, -1 = none.
PPC_FUNC_IMPL(__imp__sub_829D38B0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829D38B0, 0xFFFFFFFFFFFFFFFFull);
}
// Header version of the player r3 (major x 100 + minor), 0 without a header.
PPC_FUNC_IMPL(__imp__sub_829D3888) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829D3888, 0);
}
