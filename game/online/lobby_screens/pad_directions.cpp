// The pad directions of the active online user as the online screens read
// them.
#include "online/lobby_screens/online_screen.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::online;

// Vertical direction for a list: r3 = 0 while a horizontal direction (right
// or left, in either layout of the held word +0) is held, else the newly
// pressed vertical direction of the manager's pad (1 down, -1 up, 0 none).
PPC_FUNC_IMPL(__imp__sub_8255B1E0) {
  const uint32_t held = guest::load_u32(base, active_pad_address(base));
  const uint32_t horizontal = (held & 0x000F0000u) != 0 ? 0x000C0000u : 0x0000000Cu;
  if ((held & horizontal) != 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kScreenStack;
  sub_82564910(ctx, base);
}
