// The first online screens: the sign-in gate that waits for a signed-in user
// before the online menus open, the online main menu whose items follow the
// multiplayer privilege and the online phase, the enter step of a list screen
// and the leave step of a screen sharing the statistics view.
#include "online/lobby_screens/online_screen.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kAfterGate = 0x82E287E4;      // the screen that follows the gate
constexpr uint32_t kMainMenu = 0x83C24AC4;       // items {id, state} from +156
constexpr uint32_t kMainMenuItems = 0x821E36F8;  // two item numbers the update sets
constexpr uint32_t kMainMenuItemCount = 3;
constexpr uint32_t kStatsSharingScreen = 0x82E28B14;
constexpr uint32_t kStatisticsView = 0x83C24AA0;
constexpr uint32_t kListSource = 0x82E29664;
constexpr uint32_t kListShown = 0x83984128;  // word: the object the UI's list drawing shows
constexpr uint32_t kLayoutRecord = 0x833BB258;
constexpr uint32_t kMultiplayerPrivilege = 254;
constexpr uint32_t kItemAvailable = 3, kItemUnavailable = 1;
constexpr uint32_t kGateSeenUi = 156;  // gate screen byte: the system UI was shown

bool multiplayer_granted(uint8_t* base) {
  for (const PrivilegeEntry& e : network_root(base).user.privileges) {
    if (e.id != kMultiplayerPrivilege) continue;
    return e.succeeded != 0 && e.granted != 0;
  }
  return false;
}

void forward(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to) {
  ctx.r3 = from;
  ctx.r4 = to;
  sub_8255AB80(ctx, base);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Enter of the sign-in gate r3: the caption window re-opened, and with an
// online user straight on to the next screen; otherwise the platform's
// sign-in UI (one pane, online profiles).
PPC_FUNC_IMPL(__imp__sub_8255C290) {
  const uint32_t gate = guest::r32(ctx.r3);
  sub_824D6BC8(ctx, base);
  guest::store_u8(base, gate + kGateSeenUi, 0);
  if (network_root(base).phase != kPhaseNoUser) {
    forward(ctx, base, gate, kAfterGate);
    return;
  }
  ctx.r3 = 1;
  ctx.r4 = 2;
  sub_82780F30(ctx, base);
}

// Per-frame step of the sign-in gate r3: once the system UI has been shown
// and closed, back without an online user, else on to the next screen.
PPC_FUNC_IMPL(__imp__sub_8255C310) {
  const uint32_t gate = guest::r32(ctx.r3);
  if (guest::load_u32(base, kSystemUiFlag) != 0) {
    guest::store_u8(base, gate + kGateSeenUi, 1);
    return;
  }
  if (guest::load_u8(base, gate + kGateSeenUi) == 0) return;
  if (network_root(base).phase == kPhaseNoUser) {
    ctx.r3 = gate;
    sub_8255AD40(ctx, base);
  } else {
    forward(ctx, base, gate, kAfterGate);
  }
}

// Per-frame step of the online main menu r3: its items updated while no
// transition is pending, then the shared online-phase step.
PPC_FUNC_IMPL(__imp__sub_8255CC68) {
  const uint32_t s = guest::r32(ctx.r3);
  if (screen_stack(base).pending_kind == kNoTransition) {
    ctx.r3 = kMainMenu;
    sub_8255CED0(ctx, base);
  }
  ctx.r3 = s;
  sub_8255C6C8(ctx, base);
}

// Main menu item update (r3 = the menu object): the two listed items are
// available (3) with the multiplayer privilege, else not (1); items 0 and 1
// are also unavailable in online phase 16. Item numbers outside the menu's
// three items are skipped. r3 = 160.
PPC_FUNC_IMPL(__imp__sub_8255CED0) {
  const uint32_t menu = guest::r32(ctx.r3);
  const uint32_t s = multiplayer_granted(base) ? kItemAvailable : kItemUnavailable;
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t n = guest::load_u32(base, kMainMenuItems + 4 * i);
    if (n >= kMainMenuItemCount) continue;
    uint32_t state = s;
    if (n <= 1 && s == kItemAvailable && network_root(base).phase == kPhaseLeaving)
      state = kItemUnavailable;
    guest::store_u32(base, menu + 156 + 8 * n + 4, state);
  }
  ctx.r3 = 160;
}

// Multiplayer privilege test: r3 = 1 when the first privilege entry of id
// 254 has its check completed and granted, else 0.
PPC_FUNC_IMPL(__imp__sub_8255CFB0) { ctx.r3 = multiplayer_granted(base) ? 1 : 0; }

// Enter of a list screen r3: the common enter step, UI window slot 27
// opened over 8 frames, layout variant 3, and the list source shown.
PPC_FUNC_IMPL(__imp__sub_8255D048) {
  sub_8255BC18(ctx, base);
  ctx.r3 = 27;
  ctx.r4 = 8;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
  ctx.r3 = kLayoutRecord;
  ctx.r4 = 3;
  sub_824CB2D8(ctx, base);
  guest::store_u32(base, kListShown, kListSource);
}

// Leave of a screen r3 sharing the statistics view: the shared leave
// handler; the view is discarded unless the next screen shares it too.
PPC_FUNC_IMPL(__imp__sub_8255D628) {
  sub_8255C1A8(ctx, base);
  if (screen_stack(base).pending_next == kStatsSharingScreen) return;
  ctx.r3 = kStatisticsView;
  sub_82564F48(ctx, base);
}
