// The online mode's set-up, run once by the online task before the screen
// manager takes over: the online layout, the online screens' 2D resources
// loaded and waited for, then either the first screen for the user who
// entered the online mode or, on a return with a running session, the
// session's stages brought back in step and the screen that fits the
// session filed. Runs on the online task's fiber and yields it while waiting.
#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/backdrop_load.h"
#include "online/lobby_screens/online_screen.h"
#include "online/lobby_screens/session_screens.h"
#include "online/network/network_root.h"
#include "ui/drawing_2d/resource_slots.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kOnlineLayout = 9;
// A fresh start.
constexpr uint32_t kStartedFromSession = 3;  // cast byte: back with a running session
constexpr uint32_t kEntryPad = 0x834BCFDC;
constexpr uint32_t kLoadedBuffer = 0x833B8D64;
constexpr uint32_t kScreenSignedIn = 0x82E287E4;
constexpr uint32_t kScreenNotSignedIn = 0x82E28744;
constexpr uint32_t kLobbyDataReady = 0x83DC8A78;
constexpr uint32_t kLobbyDataPointer = 0x8349E0F8;
constexpr uint32_t kLobbyData = 0x834992B0;
// A return with a running session.
constexpr uint32_t kReturnKind = 4;  // session message kind of the host's return
constexpr uint32_t kReturnStage = 5;
constexpr uint32_t kGameStage = 4;
constexpr uint32_t kPhaseInSession = 10;
constexpr uint8_t kStartBit = 0x80;

// The host brings the session back: the return message, the session
// request restarted when it is no longer running, the start announcement
// unless it went out already, the extra data, and stage 5 for everybody once
// the network session has closed (or the session has vanished).
void host_returns(PPCContext& ctx, uint8_t* base) {
  refresh_reply_wait(ctx, base, kReturnKind);
  NetworkRoot& root = network_root(base);
  if (root.matchmaker.started & 1) root.matchmaker.started = root.matchmaker.started & ~1u;
  if (network_root(base).matchmaker.started == 0) {
    ctx.r3 = network_root_address(base) + offsetof(NetworkRoot, matchmaker);
    sub_8252A358(ctx, base);
  }
  if ((session_record(base).settings_flags & kStartBit) == 0) send_start_message(ctx, base);
  resend_extra_data(ctx, base);
  set_session_stage(base, kReturnStage);
  for (;;) {
    ctx.r3 = kSessionBlock;
    sub_8251FD88(ctx, base);
    if (r32(ctx.r3) != 0 || session_vanished(base)) return;
    yield_frame(ctx, base);
  }
}

// A member follows the host out of the game's stage 4 (or stops following
// when the session has vanished).
void member_returns(PPCContext& ctx, uint8_t* base) {
  for (;;) {
    if (follow_session_stage(ctx, base) != kGameStage || session_vanished(base)) return;
    yield_frame(ctx, base);
  }
}

// The screen that fits the session after the return, filed from the
// current screen (none without a current screen): a listed player in a
// session goes to the stage-5 screen, or the lost-session screen when the
// session is lost or not hosted; a player no longer listed back to the
// lobby screen; without a session back to the online menu. A pending
// invitation files nothing.
void file_return_screen(PPCContext& ctx, uint8_t* base) {
  const NetworkRoot& root = network_root(base);
  if (guest::load_u64(base, network_root_address(base) + offsetof(NetworkRoot, invite)) != 0)
    return;
  const uint32_t current = screen_stack(base).current;
  if (current == 0) return;
  if (root.phase != kPhaseInSession) {
    go_back_to(ctx, base, current, kScreenOnlineMenu);
    return;
  }
  const bool hosted = root.matchmaker.slots.game_type != 0;
  if (local_list_position(ctx, base) == 0) {
    go_back_to(ctx, base, current, kScreenLobby);
    return;
  }
  const bool lost = lost_session_code(base) != 0;
  open_screen(ctx, base, current, lost || !hosted ? kScreenSessionLost : kScreenStage5);
}

// A fresh start: the sound bank of the player's save loaded, the entering
// pad made the online user and the first screen requested (the signed-in
// screen or the sign-in screen), and the lobby data set up once.
void fresh_start(PPCContext& ctx, uint8_t* base) {
  drawing_2d::count_2d_load(base);
  const uint32_t save = guest::load_u32(base, kSaveData);
  ctx.r3 = save != 0 ? guest::load_u8(base, save + 4) : 0;
  sub_8266B4C0(ctx, base);
  // A bank the load queue refused never arrives and is not waited for.
  const bool refused = static_cast<int32_t>(r32(ctx.r3)) < 0;
  while (!refused) {
    ctx.r3 = guest::load_u32(base, kLoadedBuffer);
    sub_8266A1B8(ctx, base);
    if (r32(ctx.r3) != 0) break;
    yield_frame(ctx, base);
  }
  const uint32_t pad = guest::load_u32(base, kEntryPad);
  ctx.r3 = pad;
  sub_8252BD38(ctx, base);
  const bool signed_in = r32(ctx.r3) != 0;
  OnlineScreenManager& manager = online_screen_manager(base);
  manager.current = 0;
  manager.pending_next = signed_in ? kScreenSignedIn : kScreenNotSignedIn;
  manager.pending_kind = kForwardTransition;
  manager.pad_index = pad;
  if (guest::load_u32(base, kLobbyDataReady) != 0) return;
  guest::store_u32(base, kLobbyDataPointer, kLobbyData);
  ctx.r3 = kLobbyData;
  sub_82579F40(ctx, base);
  guest::store_u32(base, kLobbyDataReady, 1);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Online mode set-up (no arguments): layout mode 9, the online 2D set loaded
// and waited for (not loaded when its slot has no variants), then the first screen request of a
// fresh start, or the session's stages brought back in step after a game of a running session
// (every session wait ends when the session vanishes) and the screen that fits it.
PPC_FUNC_IMPL(__imp__sub_82559C20) {
  ctx.r3 = kOnlineLayout;
  sub_82507FC8(ctx, base);
  if (start_backdrop(ctx, base)) finish_backdrop(ctx, base);
  if (flow::kFollowUp(base) != kStartedFromSession) {
    fresh_start(ctx, base);
    return;
  }
  if (session_host_test(ctx, base) == 1) {
    host_returns(ctx, base);
  } else {
    member_returns(ctx, base);
  }
  file_return_screen(ctx, base);
}
