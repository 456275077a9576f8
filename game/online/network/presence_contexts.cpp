// The online user's title contexts and presence value (context 0x8001): the
// menus' form, the minigames' form and the session's settings.
#include "online/network/matchmaker.h"
#include "online/network/network_root.h"
#include "ppc/guest.h"
#include "velra_pch.h"

using namespace velra::game::online;
using velra::game::online::matchmaking::set_user_context;

namespace {

constexpr uint32_t kSignedInOnline = 2;
constexpr uint32_t kPresenceContext = 0x8001;
constexpr uint32_t kMenuContext = 5;
constexpr uint32_t kMinigameContext = 3;
constexpr uint32_t kSessionDescription = 0x83C13BE0;
constexpr uint32_t kSettingsSize = 38;
constexpr uint32_t kSettingsContext6 = 33;
constexpr uint32_t kSettingsContext1 = 37;

}  // namespace

// Menu presence: r3 = user index, r4 = value. For a user signed in online:
// context 5 := value, then presence 0.
PPC_FUNC_IMPL(__imp__sub_8252BF48) {
  const uint32_t user = guest::r32(ctx.r3);
  const uint32_t value = guest::r32(ctx.r4);
  ctx.r3 = user;
  sub_82781C00(ctx, base);
  if (guest::r32(ctx.r3) != kSignedInOnline) return;
  set_user_context(ctx, base, user, kMenuContext, value);
  set_user_context(ctx, base, user, kPresenceContext, 0);
}

// Minigame presence: r3 = presence value v, r4 = value w. For the online
// user and v of 4, 5, 7 or 8: context 3 := w, then presence v.
PPC_FUNC_IMPL(__imp__sub_8252BFB0) {
  const uint32_t presence = guest::r32(ctx.r3);
  const uint32_t value = guest::r32(ctx.r4);
  const uint32_t user = network_root(base).user.user_index;
  const bool shown = presence == 4 || presence == 5 || presence == 7 || presence == 8;
  if (user >= 4 || !shown) return;
  set_user_context(ctx, base, user, kMinigameContext, value);
  set_user_context(ctx, base, user, kPresenceContext, presence);
}

// Session contexts: the settings rebuilt from the session layer's
// description and the Matchmaker's slots give the online user's contexts 6
// and 1.
PPC_FUNC_IMPL(__imp__sub_8252C2C0) {
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t description = frame.local(0x50);
  const uint32_t settings = frame.local(0x78);
  guest::copy_guest(base, description, kSessionDescription, kSettingsSize);
  const uint32_t slots =
      network_root_address(base) + offsetof(NetworkRoot, matchmaker) + offsetof(Matchmaker, slots);
  ctx.r3 = settings;
  ctx.r4 = guest::load_u64(base, slots);
  ctx.r5 = guest::load_u64(base, slots + 8);
  ctx.r6 = guest::load_u64(base, slots + 16);
  ctx.r7 = description;
  sub_825256E8(ctx, base);
  const uint32_t user = platform_user(base);
  set_user_context(ctx, base, user, 6, guest::load_u8(base, settings + kSettingsContext6));
  set_user_context(ctx, base, user, 1, guest::load_u8(base, settings + kSettingsContext1));
}
