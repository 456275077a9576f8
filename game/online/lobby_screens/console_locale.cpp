// The console's locale as the online lobby and session screens use it.
#include "ppc/guest.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kLocaleCount = 36;  // the console's locale settings run 1 to 36

}  // namespace

// The session language value of this console: no arguments; r3 = the
// console's locale setting minus 1 when the setting is 1 to 36, else 36 (no
// locale). Seeds the language value of new session settings and the
// country bits of the player's name tag.
PPC_FUNC_IMPL(__imp__sub_8255A3C0) {
  sub_82780A58(ctx, base);
  const uint32_t setting = guest::r32(ctx.r3);
  ctx.r3 = setting >= 1 && setting <= kLocaleCount ? setting - 1 : kLocaleCount;
}
