// The steps the session screens share (the host's reply-wait record and
// start message, the stage step, the caption clear, the bounded frame
// yield) and the small screen routines around them: the session-loss check,
// the may-leave test, the common entry work and the third waiting screen's
// entry with its 60-second timer, the music forwarder, the network leave
// step, the stage follower after a game and the move to the lobby screen.
#include "online/lobby_screens/session_screens.h"

#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/online_screen.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

using guest::r32;

constexpr uint32_t kReplyWaitSize = 56;
constexpr uint32_t kStartMessageSize = 75;
constexpr uint32_t kSettingsSlot = kSessionBlock + offsetof(SessionRecord, settings_slot);
constexpr uint32_t kSettingsBlock = kSessionBlock + offsetof(SessionRecord, settings_revision);
constexpr uint8_t kStartBit = 0x80;
constexpr uint32_t kFinishFlag = 8;  // play flag: acting as host without a platform session
constexpr uint32_t kHostingState = 2, kHostingStateMigrated = 139;
constexpr uint32_t kPhaseSignedOut = 2;
constexpr uint32_t kNoCaption = 0xFFFFFFFF;
constexpr uint32_t kEntryWindowFrames = 30;
constexpr uint32_t kEntryStatus = 17;
constexpr uint32_t kMusicRecordWord = 124;  // in the audio object
constexpr uint32_t kMusicRequest = 8484;    // in the music record

}  // namespace

uint32_t lost_session_code(const uint8_t* base) {
  return guest::load_u32(base, kSessionBlock + kSessionLostCode);
}

bool session_vanished(uint8_t* base) {
  const uint32_t phase = network_root(base).phase;
  return phase == kPhaseNoUser || phase == kPhaseSignedOut || lost_session_code(base) != 0;
}

uint32_t session_player_count(uint8_t* base) { return session_record(base).members.list.count; }

uint32_t local_list_position(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kSessionBlock + kSessionPlayerList;
  ctx.r4 = network_root(base).user.player_id;
  sub_8251F1B8(ctx, base);
  return r32(ctx.r3);
}

int32_t session_host_test(PPCContext& ctx, uint8_t* base) {
  sub_82522070(ctx, base);
  return static_cast<int32_t>(r32(ctx.r3));
}

void refresh_reply_wait(PPCContext& ctx, uint8_t* base, uint32_t kind) {
  if (const uint32_t old = session_record(base).tracker; old != 0) {
    ctx.r3 = old;
    sub_829EE200(ctx, base);
    session_record(base).tracker = 0;
  }
  ctx.r3 = kReplyWaitSize;
  sub_829A5078(ctx, base);
  uint32_t record = r32(ctx.r3);
  if (record != 0) {
    ctx.r3 = record;
    sub_8251EC40(ctx, base);
    record = r32(ctx.r3);
  }
  session_record(base).tracker = record;
  ctx.r3 = record;
  ctx.r4 = kind;
  sub_8251EE88(ctx, base);
}

void send_start_message(PPCContext& ctx, uint8_t* base) {
  SessionRecord& rec = session_record(base);
  rec.settings_flags |= kStartBit;
  rec.settings1345 = 0;
  rec.settings1343 = 0;
  rec.settings1344 = 0;
  rec.settings1353 = 0;
  rec.settings_revision = rec.settings_revision + 1;
  guest::Frame frame(ctx, base, 176);
  const uint32_t message = frame.local(80);
  static_assert(80 + kStartMessageSize <= 176);
  ctx.r3 = message;
  ctx.r4 = kSettingsBlock;
  sub_8251AB50(ctx, base);
  ctx.r3 = kSettingsSlot;
  ctx.r4 = message;
  ctx.r5 = session_record(base).settings_revision.get();
  sub_8251E988(ctx, base);
  if (network_root(base).matchmaker.created != 0) sub_8252C2C0(ctx, base);
}

void resend_extra_data(PPCContext& ctx, uint8_t* base) {
  if ((session_record(base).members.list.entries[0].flags & kMemberHostMark) == 0) return;
  ctx.r3 = kSessionBlock;
  sub_825211C8(ctx, base);
  sub_82520F78(ctx, base);
}

void run_finishing_callback(PPCContext& ctx, uint8_t* base) {
  const Matchmaker& mm = network_root(base).matchmaker;
  const uint32_t state = mm.state;
  if (mm.migration_state != 0 || (guest::load_u32(base, kPlayFlags) & kFinishFlag) == 0) return;
  if (state != kHostingState && state != kHostingStateMigrated) return;
  guest::call_indirect(ctx, base, guest::load_u32(base, kFinishingCallback));
}

void set_session_stage(uint8_t* base, uint32_t stage) {
  SessionRecord& rec = session_record(base);
  rec.applied_event = stage;
  rec.announced_event = stage;
}

uint32_t follow_session_stage(PPCContext& ctx, uint8_t* base) {
  const SessionRecord& rec = session_record(base);
  if (rec.applied_event != rec.announced_event) {
    ctx.r3 = kSessionBlock;
    ctx.r4 = rec.announced_event.get();
    sub_8251FBB8(ctx, base);
  }
  return session_record(base).applied_event;
}

void clear_caption(PPCContext& ctx, uint8_t* base, uint32_t legend) {
  CaptionBar& caption = caption_bar(base);
  if (caption.text_id != kNoCaption) {
    caption.text_id = kNoCaption;
    caption.changed = caption.changed | (1u << kCaptionTextBit);
  }
  ctx.r3 = kCaptionBar;
  ctx.r4 = legend;
  ctx.r5 = 0;
  sub_8255AE90(ctx, base);
}

void start_wait_timer(PPCContext& ctx, uint8_t* base) {
  guest::store_u8(base, kWaitTimerRunning, 1);
  sub_82782080(ctx, base);
  guest::store_u32(base, kWaitTimerStart, r32(ctx.r3));
  guest::store_u32(base, kWaitTimerLimit, kWaitSeconds);
}

void play_decide_sound(PPCContext& ctx, uint8_t* base) {
  flow::play_menu_sound(ctx, base, kDecideSound);
}

void open_screen(PPCContext& ctx, uint8_t* base, uint32_t screen, uint32_t target) {
  ctx.r3 = screen;
  ctx.r4 = target;
  sub_8255AB80(ctx, base);
}

void go_back(PPCContext& ctx, uint8_t* base, uint32_t screen) {
  ctx.r3 = screen;
  sub_8255AD40(ctx, base);
}

void go_back_to(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t target) {
  screen(base, s).back = target;
  go_back(ctx, base, s);
}

void yield_frame(PPCContext& ctx, uint8_t* base) { flow::wait_one_frame(ctx, base, false); }

}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;
using guest::r32;

// May-leave test of the session screens: r3 = screen; r3 = 1 when its
// countdown (+52) has run out and the network session is closed (asked only
// then), else 0.
PPC_FUNC_IMPL(__imp__sub_82561E78) {
  const uint32_t s = r32(ctx.r3);
  if (screen(base, s).input_lock != 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = kSessionBlock;
  sub_8251FD88(ctx, base);
  ctx.r3 = r32(ctx.r3) != 0 ? 1 : 0;
}

// Session-loss check of screen r3: the screen's reaction to the session
// state, then, when the session is lost, the lost-session screen opened
// (unless it is already current).
PPC_FUNC_IMPL(__imp__sub_82561E00) {
  const uint32_t s = r32(ctx.r3);
  sub_8255C6C8(ctx, base);
  if (lost_session_code(base) != 0 && screen_stack(base).current != kScreenSessionLost)
    open_screen(ctx, base, s, kScreenSessionLost);
}

// Common entry work of the session screens, r3 = screen: every sound stops
// when the waiting screen is the one being entered; the screen reset, the UI
// window of slot 1 re-opened over 30 frames, status message 17 and the
// peers other than the local player marked for removal.
PPC_FUNC_IMPL(__imp__sub_82561D98) {
  const uint32_t s = r32(ctx.r3);
  if (screen_stack(base).pending_next == kScreenWaiting) {
    ctx.r3 = 0;
    sub_8265F1E0(ctx, base);
  }
  ctx.r3 = s;
  sub_8255BC18(ctx, base);
  ctx.r3 = kEntryWindowFrames;
  sub_824D6BC8(ctx, base);
  ctx.r3 = kEntryStatus;
  sub_8255C220(ctx, base);
  sub_82522E28(ctx, base);
}

// Entry of the third waiting screen r3: the common entry work (the window
// once more on a return), the caption without message or legends, and the
// waiting timer started at 60 seconds.
PPC_FUNC_IMPL(__imp__sub_82561ED0) {
  sub_82561D98(ctx, base);
  if (screen_stack(base).pending_kind == kBackTransition) {
    ctx.r3 = kEntryWindowFrames;
    sub_824D6BC8(ctx, base);
  }
  clear_caption(ctx, base, 0);
  start_wait_timer(ctx, base);
}

// Slot-21 forwarder of screen r3 that also asks for music track 0: the
// screen's slot 21, the music record's request word set, track 0 started
// unless it is current.
PPC_FUNC_IMPL(__imp__sub_82561D20) {
  const uint32_t s = r32(ctx.r3);
  guest::call_virtual(ctx, base, s, 21);
  const uint32_t audio = flow::kAudioObject(base);
  const uint32_t music = guest::load_u32(base, audio + kMusicRecordWord);
  guest::store_u32(base, music + kMusicRequest, 1);
  ctx.r3 = 0;
  sub_8265F2C8(ctx, base);
}

// Leave step of screen r3 that ends the network operation: the common leave
// work, then one network step on the operation block.
PPC_FUNC_IMPL(__imp__sub_82562708) {
  sub_8255C1A8(ctx, base);
  ctx.r3 = network_root_address(base) + offsetof(NetworkRoot, matchmaker);
  sub_8252A7E8(ctx, base);
}

// Stage follower of screen r3 after a game: stage 1 goes back to the lobby
// screen, stage 5 back to the lost-session screen; other stages wait.
PPC_FUNC_IMPL(__imp__sub_82562F38) {
  const uint32_t s = r32(ctx.r3);
  const uint32_t stage = session_record(base).applied_event;
  if (stage == 1) {
    go_back_to(ctx, base, s, kScreenLobby);
  } else if (stage == 5) {
    go_back_to(ctx, base, s, kScreenSessionLost);
  }
}

// Opens the lobby screen from screen r3.
PPC_FUNC_IMPL(__imp__sub_82560D88) { open_screen(ctx, base, r32(ctx.r3), kScreenLobby); }
