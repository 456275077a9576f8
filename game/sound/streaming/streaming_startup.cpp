// Start-up of the sound and movie streaming library: the server start. The
// other steps are not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "sound/streaming/library_records.h"
#include "sound/streaming/server_threads.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_829A53D0) { unbuilt_routine(ctx, base, 0x829A53D0); }
PPC_FUNC_IMPL(__imp__sub_829A5510) { unbuilt_routine(ctx, base, 0x829A5510); }
// A further start-up step of the library (r3 = 0).
PPC_FUNC_IMPL(__imp__sub_829A54A8) { unbuilt_routine(ctx, base, 0x829A54A8); }
// The library's callback routine r3.
PPC_FUNC_IMPL(__imp__sub_829A58E8) { unbuilt_routine(ctx, base, 0x829A58E8); }

// Stream open (r3 = name, r4..r6 passed on): answers no handle (0).
PPC_FUNC_IMPL(__imp__sub_829A7BE0) {
  velra::game::unbuilt_routine_result(ctx, base, 0x829A7BE0, 0);
}

// Server start: r3 = mode (0 or 2: three server threads, 1: none, the game's
// tick runs every group), r4 = a ServerStartParams block or 0. 1 when
// started; 0 after a text for a second start, which changes nothing, or for a
// mode above 2, which leaves the server marked started and the tick's mode at
// group 5 only.
PPC_FUNC_IMPL(__imp__sub_829A6178) {
  using namespace velra::game::streaming;
  const uint32_t mode = guest::r32(ctx.r3);
  const uint32_t params = guest::r32(ctx.r4);
  if (atomic_exchange_u32(base, kServerThreads + offsetof(ServerThreadBlock, started), 1) == 1) {
    report_text(ctx, base, kTextServerStarted);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = guest::sign_extend(mode == 1 ? kModeEveryGroup : kModeGroupFive);
  sub_829B4AA8(ctx, base);
  guest::store_u32(base, kServerStartMode, mode);
  if (mode == 0 || mode == 2) {
    ctx.r3 = params;
    sub_829A5FD8(ctx, base);
  } else if (mode != 1) {
    report_text(ctx, base, kTextServerMode);
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = 1;
}
