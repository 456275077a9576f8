// Services of the vacation screens that the location screen calls: the text
// channels' idle test, the music of the time of day and the screens that
// keep the main window open. The first two are not translated yet: each
// reports its call.
#include "ppc/unbuilt_routine.h"
#include "velra_pch.h"

namespace {
constexpr uint32_t kEventPlace = 0x82E54009;  // s8 place of the open vacation screen
constexpr int8_t kNightPlace = 11;
}  // namespace

// r3 = 1 when no text channel is busy, else 0.
PPC_FUNC_IMPL(__imp__sub_826E4450) {
  velra::game::unbuilt_routine_result(ctx, base, 0x826E4450, 1);
}
// Sets the music of the time of day.
PPC_FUNC_IMPL(__imp__sub_826E3ED8) { velra::game::unbuilt_routine(ctx, base, 0x826E3ED8); }
// r3 = place code (s8): 1 for the codes 2, 5, 9 and 23, and for 3 unless the
// open screen's place is 11; else 0.
PPC_FUNC_IMPL(__imp__sub_826E3E18) {
  switch (static_cast<int8_t>(ctx.r3 & 0xFF)) {
    case 2:
    case 5:
    case 9:
    case 23: ctx.r3 = 1; break;
    case 3:
      ctx.r3 = static_cast<int8_t>(guest::load_u8(base, kEventPlace)) == kNightPlace ? 0 : 1;
      break;
    default: ctx.r3 = 0;
  }
}
