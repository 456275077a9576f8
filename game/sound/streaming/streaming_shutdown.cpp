// Shutdown of the sound and movie streaming library: the server stop. The
// other steps are not translated yet: each reports its call and does nothing.
#include "ppc/unbuilt_routine.h"
#include "sound/streaming/library_records.h"
#include "sound/streaming/server_threads.h"
#include "velra_pch.h"

using velra::game::unbuilt_routine;

PPC_FUNC_IMPL(__imp__sub_829A5478) { unbuilt_routine(ctx, base, 0x829A5478); }
PPC_FUNC_IMPL(__imp__sub_829A54B0) { unbuilt_routine(ctx, base, 0x829A54B0); }
PPC_FUNC_IMPL(__imp__sub_829C0F50) { unbuilt_routine(ctx, base, 0x829C0F50); }

// Server stop: 1 when stopped. The threads of a start in mode 0 or 2 are
// stopped (counted); a stop without a start, or after a start in a mode above
// 2, gives 0 after a text. The tick's mode becomes "stopped" unless the server
// was not started.
PPC_FUNC_IMPL(__imp__sub_829A5D30) {
  using namespace velra::game::streaming;
  if (atomic_exchange_u32(base, kServerThreads + offsetof(ServerThreadBlock, started), 0) == 0) {
    report_text(ctx, base, kTextServerNotStarted);
    ctx.r3 = 0;
    return;
  }
  uint32_t result = 1;
  const uint32_t mode = guest::load_u32(base, kServerStartMode);
  if (mode == 0 || mode == 2) {
    sub_829A5C28(ctx, base);
  } else if (mode != 1) {
    report_text(ctx, base, kTextServerStoredMode);
    result = 0;
  }
  ctx.r3 = guest::sign_extend(kModeStopped);
  sub_829B4AA8(ctx, base);
  ctx.r3 = result;
}
