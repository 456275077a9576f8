// The decoder library lock: the one recursive section that guards the
// players' shared data (stream-slot bodies and marks, the picture store, the
// history ring and word queue) against the streaming side's threads. The
// library initialisation creates it; without it both routines answer -1
// after the section wrapper's report and the caller goes on unguarded.
#include "sound/video_decoder/decoder_library_records.h"
#include "velra_pch.h"

using velra::game::video_decoder::kLockHandle;

// Enters the library lock: 0, or -1 when there is none.
PPC_FUNC_IMPL(__imp__sub_829D0AE8) {
  ctx.r3 = guest::load_u32(base, kLockHandle);
  sub_829B6048(ctx, base);
}
// Leaves the library lock: 0, or -1 when there is none.
PPC_FUNC_IMPL(__imp__sub_829D0AF8) {
  ctx.r3 = guest::load_u32(base, kLockHandle);
  sub_829B60E0(ctx, base);
}
