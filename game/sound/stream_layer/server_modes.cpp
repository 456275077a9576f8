// The server mode word 0x82AA2B30 and the tick that follows it: which
// callback groups the game's per-frame tick runs. The server start and stop
// set the mode; nothing locks it.
#include "sound/streaming/server_threads.h"
#include "velra_pch.h"

using namespace velra::game::streaming;

// Set the server mode: r3 = mode, stored and left in r3.
PPC_FUNC_IMPL(__imp__sub_829B4AA8) { guest::store_u32(base, kServerMode, guest::r32(ctx.r3)); }

// Tick by mode: -1 runs group 5 while server threads are started and every
// group otherwise, 1 every group (0 to 7), 2 group 5, 3 groups 6 and 7, any
// other mode nothing. Answers 0.
PPC_FUNC_IMPL(__imp__sub_829B4AF8) {
  switch (static_cast<int32_t>(guest::load_u32(base, kServerMode))) {
    case kModeStopped:
      sub_829A58D0(ctx, base);
      if (guest::r32(ctx.r3) == 1) {
        sub_829B1038(ctx, base);
      } else {
        sub_829B4AB8(ctx, base);
      }
      break;
    case kModeEveryGroup: sub_829B4AB8(ctx, base); break;
    case kModeGroupFive: sub_829B1038(ctx, base); break;
    case kModeGroupsSixSeven:
      sub_829B1040(ctx, base);
      sub_829B1048(ctx, base);
      break;
    default: break;
  }
  ctx.r3 = 0;
}
