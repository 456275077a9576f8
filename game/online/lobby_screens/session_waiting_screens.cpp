// The three waiting screens between the lobby and a game. The host decides
// when the session moves on: it writes the current and the requested stage
// together (2 on to the waiting screen 0x82E294B0, 1 back); the other
// members follow the host's stage through the stage step. The third screen
// also shows the join and leave notices and lets the host finish after 60
// seconds.
#include "online/lobby_screens/online_screen.h"
#include "online/lobby_screens/session_screens.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kMoveOnKind = 0;  // session message kinds of the host's decision
constexpr uint32_t kBackKind = 3;
constexpr uint32_t kNoticeJoined = 1, kNoticeLeft = 2;
constexpr uint32_t kJoinedMessage = 1360, kLeftMessage = 1361;
constexpr uint32_t kNoticeText = 64;   // wide characters of the notice text
constexpr uint32_t kLegendText = 256;  // wide characters of the legend text
constexpr uint32_t kHostCancelPresence = 7;
constexpr uint32_t kMessageBoxPriority = 10;

// The host sends the session on to stage 2 and the waiting screen.
void host_moves_on(PPCContext& ctx, uint8_t* base, uint32_t s) {
  refresh_reply_wait(ctx, base, kMoveOnKind);
  auto& flags = session_record(base).members.list.entries[0].flags;
  flags = flags | kMemberHostMark;
  ctx.r3 = kSessionBlock;
  sub_82520F78(ctx, base);
  run_finishing_callback(ctx, base);
  set_session_stage(base, 2);
  open_screen(ctx, base, s, kScreenWaiting);
}

// The host sends the session back to stage 1; the caller goes back.
void host_sends_back(PPCContext& ctx, uint8_t* base) {
  refresh_reply_wait(ctx, base, kBackKind);
  ctx.r3 = kSessionBlock;
  sub_8251F340(ctx, base);
  resend_extra_data(ctx, base);
  run_finishing_callback(ctx, base);
  set_session_stage(base, 1);
}

// A member of the first two waiting screens follows the host's stage.
void member_follows(PPCContext& ctx, uint8_t* base, uint32_t s) {
  const uint32_t stage = follow_session_stage(ctx, base);
  if (stage == 2 || stage == 4 || stage == 6) {
    open_screen(ctx, base, s, kScreenWaiting);
  } else if (stage == 1) {
    go_back(ctx, base, s);
  }
}

// The first two waiting screens: the loss check; nothing more while a
// request is pending; a member no longer listed goes back at once. The host
// moves on with two players or more when `may_move_on`, else sends everybody
// back.
void waiting_step(PPCContext& ctx, uint8_t* base, uint32_t s, bool may_move_on) {
  ctx.r3 = s;
  sub_82561E00(ctx, base);
  if (screen_stack(base).pending_kind != kNoTransition) return;
  clear_caption(ctx, base, 0);
  if (local_list_position(ctx, base) == 0) {
    go_back(ctx, base, s);
    return;
  }
  if (session_host_test(ctx, base) != 1) {
    member_follows(ctx, base, s);
    return;
  }
  if (may_move_on && session_player_count(base) >= 2) {
    host_moves_on(ctx, base, s);
    return;
  }
  host_sends_back(ctx, base);
  go_back(ctx, base, s);
}

bool confirm_pressed(PPCContext& ctx, uint8_t* base) {
  sub_8255B2F0(ctx, base);
  return r32(ctx.r3) != 0;
}

// The join or leave notice in the message box: "N joined" / "N left" for
// kinds 1 and 2, an empty text for any other kind, with the legend's text.
void show_notice(PPCContext& ctx, uint8_t* base, uint32_t notice) {
  guest::Frame frame(ctx, base, 112 + 2 * (kNoticeText + kLegendText));
  const uint32_t text = frame.local(96);
  const uint32_t legend = text + 2 * kNoticeText;
  guest::store_u16(base, text, 0);
  guest::store_u16(base, legend, 0);
  const uint32_t kind = guest::load_u32(base, notice + 4);
  if (kind == kNoticeJoined || kind == kNoticeLeft) {
    ctx.r3 = kind == kNoticeJoined ? kJoinedMessage : kLeftMessage;
    ctx.r4 = 0xFF;
    sub_824C4818(ctx, base);
    const uint32_t format = r32(ctx.r3);
    ctx.r3 = text;
    ctx.r4 = kNoticeText;
    ctx.r5 = format;
    ctx.r6 = notice + 8;
    sub_829EE9B8(ctx, base);
  }
  ctx.r4 = legend;
  ctx.r5 = 0;
  guest::call_virtual(ctx, base, kSecondLegend, 0);
  ctx.r3 = 0;
  ctx.r4 = kMessageBoxPriority;
  ctx.r5 = guest::sign_extend(-1);
  ctx.r6 = text;
  ctx.r7 = legend;
  ctx.r8 = 0;
  sub_824D7188(ctx, base);
}

// The host's waiting time is up: the timer runs and its whole seconds have
// reached the limit.
bool wait_time_up(PPCContext& ctx, uint8_t* base) {
  if (guest::load_u8(base, kWaitTimerRunning) == 0) return false;
  sub_82782080(ctx, base);
  const uint32_t elapsed = r32(ctx.r3) - guest::load_u32(base, kWaitTimerStart);
  return elapsed / 1000 >= guest::load_u32(base, kWaitTimerLimit);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;
using guest::r32;

// Frame step of the first waiting screen r3: the host moves the session on
// to stage 2 once two players or more are listed, else back to stage 1;
// members follow the host's stage.
PPC_FUNC_IMPL(__imp__sub_82561F68) { waiting_step(ctx, base, r32(ctx.r3), true); }

// Frame step of the second waiting screen r3: as the first, but the host
// always sends the session back to stage 1.
PPC_FUNC_IMPL(__imp__sub_825624A0) { waiting_step(ctx, base, r32(ctx.r3), false); }

// Frame step of the third waiting screen r3: the join and leave notices in
// the message box (else the caption with the legend). Without a session the
// confirm button leaves to 0x82E28A68; the host finishes (stage 1, back to
// the lobby screen) when its 60 seconds are up or on the confirm button; a
// member follows the host's stage.
PPC_FUNC_IMPL(__imp__sub_82562738) {
  const uint32_t s = r32(ctx.r3);
  sub_82561E00(ctx, base);
  if (screen_stack(base).pending_kind != kNoTransition) return;

  sub_82523330(ctx, base);
  const uint32_t notice = r32(ctx.r3);
  if (notice != 0 && guest::load_u32(base, notice + 4) != 0) {
    show_notice(ctx, base, notice);
  } else {
    clear_caption(ctx, base, kSecondLegend);
  }

  const NetworkRoot& root = network_root(base);
  if (root.matchmaker.slots.game_type == 0) {
    if (!confirm_pressed(ctx, base)) return;
    play_decide_sound(ctx, base);
    go_back_to(ctx, base, s, kScreenHostCancelled);
    ctx.r3 = root.user.user_index < 4 ? root.user.user_index.get() : kNoUser;
    ctx.r4 = kHostCancelPresence;
    sub_8252BF48(ctx, base);
    return;
  }

  sub_825222C0(ctx, base);
  if (r32(ctx.r3) == 1) {
    if (!wait_time_up(ctx, base) && !confirm_pressed(ctx, base)) return;
    play_decide_sound(ctx, base);
    host_sends_back(ctx, base);
    go_back_to(ctx, base, s, kScreenLobby);
    return;
  }
  if (r32(ctx.r3) != 0) return;
  const uint32_t stage = follow_session_stage(ctx, base);
  if (stage == 2 || stage == 4 || stage == 6) {
    open_screen(ctx, base, s, kScreenWaiting);
  } else if (stage == 1) {
    go_back_to(ctx, base, s, kScreenLobby);
  }
}
