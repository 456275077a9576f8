// The relation levels of the nine girls as the character images show them.
// Main thread only.
#include "vacation/vacation_menus/girl_profile.h"

using namespace velra::game;
using namespace velra::game::vacation;

// r3 = nine words: word i = 1 for the current girl, else 2 for a pair value
// of 7 or more, 1 for 3 to 6, 0 below 3.
PPC_FUNC_IMPL(__imp__sub_826E47E0) {
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t girl = current_girl(ctx, base);
  for (uint32_t i = 0; i < kGirls; ++i) {
    uint32_t level = 1;
    if (i != girl) {
      ctx.r3 = i;
      sub_826BB978(ctx, base);
      const auto v = static_cast<int32_t>(guest::r32(ctx.r3));
      level = v >= 7 ? 2 : v >= 3 ? 1 : 0;
    }
    guest::store_u32(base, out + 4 * i, level);
  }
}
