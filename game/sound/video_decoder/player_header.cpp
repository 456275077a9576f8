// The player header record: a value of the instance's playback
// configuration block (+120), the clear of the record, and the library's
// start and stop of the header-info pool. Not built yet: each reports its
// call; the value answers -1 (none), the others do nothing.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

// Display option of the instance r3's playback configuration, -1 = none.
PPC_FUNC_IMPL(__imp__sub_829D38B0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829D38B0, 0xFFFFFFFFFFFFFFFFull);
}
// Clears the header record r3 (+0, +12, +144).
PPC_FUNC_IMPL(__imp__sub_829D3658) { unbuilt_routine(ctx, base, 0x829D3658); }
// Starts the header-info pool (32 entries in its library storage).
PPC_FUNC_IMPL(__imp__sub_829D3620) { unbuilt_routine(ctx, base, 0x829D3620); }
// Stops the header-info pool.
PPC_FUNC_IMPL(__imp__sub_829D3630) { unbuilt_routine(ctx, base, 0x829D3630); }
// Movie header version of the player r3 (major x 100 + minor), 0 = none.
// Header version of the player r3 (major x 100 + minor), 0 without a header.
PPC_FUNC_IMPL(__imp__sub_829D3888) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829D3888, 0);
}
