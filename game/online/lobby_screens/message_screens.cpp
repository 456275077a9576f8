// The message, question and waiting screens of the online mode: screens
// that show one message box and act on a button (cancel only, the session's
// error, two three-answer questions that retry the search, open a hosting
// screen or go back), and the waiting screens that show a message after
// five seconds and turn the network layer's progress into three outcomes.
#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/online_screen.h"
#include "online/lobby_screens/session_list_screens.h"
#include "online/network/network_root.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// Screen fields of this family.
constexpr uint32_t kStartTick = 156;    // waiting screens: tick of the entry
constexpr uint32_t kDelayedText = 160;  // waiting screens: message after 5 s
constexpr uint32_t kFlagA = 164;        // waiting: message shown; message screens: cleared
constexpr uint32_t kFlagB = 165;        // message screens: message shown
constexpr uint32_t kReshow = 168;       // 1 while the saved box may be shown again

constexpr uint32_t kDelayMs = 5000;
constexpr uint32_t kThreeAnswerSource = 0x82E283C4;
constexpr uint32_t kBoxKind = 1, kBoxParameter = 20, kDelayedParameter = 10;
constexpr uint32_t kAnyLanguage = 255;
constexpr uint32_t kBoxShownOnce = 0x83983F22;  // byte: the waiting box's window opened

// Messages.
constexpr uint32_t kQuestionText = 1416, kCancelOnlyText = 1420, kClosedText = 1424;

// Screens these answers lead to.
constexpr uint32_t kOnlineMenu = 0x82E28884;
constexpr uint32_t kSessionListScreen = 0x82E28D14;
constexpr uint32_t kBackFromList = 0x82E28C6C, kBackOtherwise = 0x82E28E58;

// Session states and records the screens read.
constexpr uint32_t kPhase = 24;
constexpr uint32_t kFailureKind = 6904;
constexpr uint32_t kFoundCount = 6704;
constexpr uint32_t kInviteBlock = 7320, kInviteBytes = 84;
constexpr uint32_t kInviteSession = 7340;
constexpr uint32_t kPeerStatus = 0x83C11F98;
constexpr uint32_t kStatisticsBoard = 0x83C24AA0;
enum : uint32_t {
  kStateConnecting = 6,
  kStateClosed = 10,
  kStateQuestion = 12,
  kStateReset = 13,
};

// Button bits read straight from the pad record.
constexpr uint32_t kRetryBit = 0x40, kHostBit = 0x80;

// Slots of the screens' method tables.
enum : uint32_t {
  kSlotEnter = 0,
  kSlotBackTarget = 28,
  kSlotStatus = 29,
  kSlotWaiting = 30,
  kSlotSucceeded = 31,
  kSlotFailed = 32,
};
constexpr uint32_t kMessageWindowSlot = 13, kMessageWindowFrames = 30;

uint32_t root(uint8_t* base) { return network_root_address(base); }
uint32_t phase(uint8_t* base) { return guest::load_u32(base, root(base) + kPhase); }

void cue(PPCContext& ctx, uint8_t* base, uint32_t event) {
  flow::play_menu_sound(ctx, base, event);
}

bool test(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*)) {
  routine(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

uint32_t pressed(uint8_t* base) {
  return guest::at<PadState>(base, active_pad_address(base)).pressed;
}

void go_back(PPCContext& ctx, uint8_t* base, uint32_t s) {
  ctx.r3 = s;
  sub_8255AD40(ctx, base);
}

void open(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t target) {
  ctx.r3 = s;
  ctx.r4 = target;
  sub_8255AB80(ctx, base);
}

uint32_t call_slot(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t slot) {
  guest::call_virtual(ctx, base, s, slot);
  return guest::r32(ctx.r3);
}

void reshow_box(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  sub_824D7528(ctx, base);
}

// The message box with message `id`, shown while byte +165 is 0.
void show_once(PPCContext& ctx, uint8_t* base, uint32_t s, uint32_t id, uint32_t second) {
  if (guest::load_u8(base, s + kFlagB) != 0) return;
  ctx.r3 = kBoxKind;
  ctx.r4 = kBoxParameter;
  ctx.r5 = id;
  ctx.r6 = kTextSource;
  ctx.r7 = second;
  sub_8255B5E8(ctx, base);
  guest::store_u8(base, s + kFlagB, 1);
  guest::store_u8(base, s + kFlagA, 0);
}

// The error message of the session: a closed session (state 10) runs the
// network step first; otherwise the failure kind picks it.
uint32_t error_message(PPCContext& ctx, uint8_t* base) {
  if (phase(base) == kStateClosed) {
    ctx.r3 = root(base) + kNetworkOperation;
    sub_8252A7E8(ctx, base);
    return kClosedText;
  }
  switch (guest::load_u32(base, root(base) + kFailureKind)) {
    case 2: return 1411;
    case 3: return 1417;
    case 4: return 1425;
    default: return 1419;
  }
}

// The answer "host a session": the hosting screen the kind flag chooses.
void open_hosting(PPCContext& ctx, uint8_t* base, uint32_t s) {
  open(ctx, base, s, hosting_screen(base));
}

void retry_search(PPCContext& ctx, uint8_t* base) {
  start_session_search(ctx, base, guest::load_u32(base, kSessionKindFlag) & 0xFF);
}

// Closes the message window of slot 13 while it is opening or open.
void close_message_window(PPCContext& ctx, uint8_t* base) {
  if (!window_shown(base, kMessageWindowSlot)) return;
  ctx.r3 = kMessageWindowSlot;
  ctx.r4 = kMessageWindowFrames;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
}

}  // namespace

bool window_shown(uint8_t* base, uint32_t slot) {
  const uint32_t id = ui::slot_window(base, slot);
  if (id == ui::kNoWindow) return false;
  const uint32_t state = ui::window(base, id).state;
  return state == ui::kWindowOpening || state == ui::kWindowOpen;
}

uint64_t session_search_request(const uint8_t* base, uint32_t kind) {
  const uint64_t third = (guest::load_u32(base, kSearchThird) - 1) & 0xFF;
  const uint64_t second = guest::load_u32(base, kSearchSecond) & 0xFF;
  return (uint64_t{kind & 0xFF} << 56) | (third << 48) | (second << 40);
}

void start_session_search(PPCContext& ctx, uint8_t* base, uint32_t kind) {
  ctx.r3 = network_root_address(base) + kNetworkOperation;
  ctx.r4 = session_search_request(base, kind);
  sub_82529AB8(ctx, base);
}

void state_status(PPCContext& ctx, uint8_t* base, const StateStatusRow& row) {
  const uint32_t s = phase(base);
  const uint32_t bit = s < 32 ? 1u << s : 0;
  uint32_t answer = row.other;
  if (row.waiting & bit) {
    answer = 0;
  } else if (row.failed & bit) {
    answer = 2;
  } else if (row.by_status & bit) {
    const uint32_t status = guest::load_u32(base, kPeerStatus);
    answer = status == 0 ? 0 : status == 1 ? 1 : 2;
  } else if (row.by_found & bit) {
    answer = guest::load_u32(base, root(base) + kFoundCount) != 0 ? 1 : 2;
  }
  ctx.r3 = answer;
}

void leave_step(PPCContext& ctx, uint8_t* base, const LeaveRow& row) {
  const uint32_t s = guest::r32(ctx.r3);
  row.common(ctx, base);
  bool close = row.window == LeaveWindow::always || row.window == LeaveWindow::by_invite;
  uint32_t frames = row.frames;
  if (row.window == LeaveWindow::by_invite && guest::load_u64(base, root(base) + kInviteBlock) != 0)
    frames = 0;
  if (row.window == LeaveWindow::when_shown) close = window_shown(base, row.slot);
  if (close) {
    ctx.r3 = row.slot;
    ctx.r4 = frames;
    ctx.r5 = 0;
    sub_824C42E0(ctx, base);
  }
  if (row.help_close != 0) {
    ctx.r3 = 0;
    sub_824C7900(ctx, base);
  }
  const OnlineScreenManager& m = online_screen_manager(base);
  if (row.network_step != 0 && m.pending_kind == kBackTransition && m.pending_next != row.spared) {
    ctx.r3 = root(base) + kNetworkOperation;
    sub_8252A7E8(ctx, base);
  }
  if (row.forget_row != 0) guest::store_u32(base, s + 156, 0xFFFFFFFFu);
}

void back_with_cue(PPCContext& ctx, uint8_t* base, const BackCueRow& row) {
  const uint32_t s = guest::r32(ctx.r3);
  if (row.link != 0) screen(base, s).back = row.link;
  if (row.cue_first != 0) cue(ctx, base, kCancelCue);
  go_back(ctx, base, s);
  if (row.cue_first == 0) cue(ctx, base, kCancelCue);
  ctx.r3 = 1;
}

}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Cancel-only message screen r3: message 1420 once, then the cancel button
// goes back with the cancel cue.
PPC_FUNC_IMPL(__imp__sub_8255D270) {
  const uint32_t s = guest::r32(ctx.r3);
  show_once(ctx, base, s, kCancelOnlyText, 0);
  if (!test(ctx, base, sub_8255B348)) return;
  cue(ctx, base, kCancelCue);
  go_back(ctx, base, s);
}

// Error screen r3: on its first frame the invitation block is cleared, the
// session machine stopped (state 39) and the session's error shown; the
// cancel button then goes back to the online menu.
PPC_FUNC_IMPL(__imp__sub_82561260) {
  const uint32_t s = guest::r32(ctx.r3);
  if (guest::load_u8(base, s + kFlagB) == 0) {
    guest::fill_guest(base, root(base) + kInviteBlock, 0, kInviteBytes);
    sub_8252B938(ctx, base);
    show_once(ctx, base, s, error_message(ctx, base), 0);
  }
  if (!test(ctx, base, sub_8255B348)) return;
  cue(ctx, base, kCancelCue);
  screen(base, s).back = kOnlineMenu;
  go_back(ctx, base, s);
}

// Error screen r3 with three answers: the session's error once; then bit
// 0x40 retries the search and goes back (to the list screen's own back
// screen when the list is where it leads), bit 0x80 stops the session
// machine and opens a hosting screen, cancel stops it and goes back to the
// online menu. One answer a frame, in that order.
PPC_FUNC_IMPL(__imp__sub_82560EA0) {
  const uint32_t s = guest::r32(ctx.r3);
  if (guest::load_u8(base, s + kFlagB) == 0)
    show_once(ctx, base, s, error_message(ctx, base), kThreeAnswerSource);
  const uint32_t bits = pressed(base);
  if (bits & kRetryBit) {
    cue(ctx, base, kDecideCue);
    retry_search(ctx, base);
    reshow_box(ctx, base);
    const uint32_t target = call_slot(ctx, base, s, kSlotBackTarget);
    screen(base, s).back = target == kSessionListScreen ? kBackFromList : kBackOtherwise;
    go_back(ctx, base, s);
  } else if (bits & kHostBit) {
    cue(ctx, base, kDecideCue);
    sub_8252B938(ctx, base);
    open_hosting(ctx, base, s);
  } else if (test(ctx, base, sub_8255B348)) {
    cue(ctx, base, kCancelCue);
    sub_8252B938(ctx, base);
    screen(base, s).back = kOnlineMenu;
    go_back(ctx, base, s);
  }
}

// Question screen r3 (message 1416, three answers): bit 0x40 retries the
// search and restarts the screen, bit 0x80 opens a hosting screen (the
// session machine stopped when the question came from state 12), cancel goes
// back (stopping it in state 12 with the cancel cue).
PPC_FUNC_IMPL(__imp__sub_8255EBA0) {
  const uint32_t s = guest::r32(ctx.r3);
  show_once(ctx, base, s, kQuestionText, kThreeAnswerSource);
  const uint32_t bits = pressed(base);
  if (bits & kRetryBit) {
    cue(ctx, base, kDecideCue);
    retry_search(ctx, base);
    reshow_box(ctx, base);
    call_slot(ctx, base, s, kSlotEnter);
  } else if (bits & kHostBit) {
    cue(ctx, base, kDecideCue);
    open_hosting(ctx, base, s);
    if (phase(base) == kStateQuestion) sub_8252B938(ctx, base);
  } else if (test(ctx, base, sub_8255B348)) {
    if (phase(base) == kStateQuestion) {
      cue(ctx, base, kCancelCue);
      sub_8252B938(ctx, base);
    }
    go_back(ctx, base, s);
  }
}

// Frame step of screen r3: the session-state reaction and input; while +168
// is set, the confirm button shows the saved message box again (once).
PPC_FUNC_IMPL(__imp__sub_8255E680) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_8255C6C8(ctx, base);
  if (guest::load_u8(base, s + kReshow) == 0 || !test(ctx, base, sub_8255B2F0)) return;
  cue(ctx, base, kDecideCue);
  reshow_box(ctx, base);
  guest::store_u8(base, s + kReshow, 0);
}

// Entry of waiting screen r3: the screen reset, the message window of slot
// 13 reopened, no message shown yet and the clock started.
PPC_FUNC_IMPL(__imp__sub_8255E8C8) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_8255BC18(ctx, base);
  ctx.r3 = 0;
  sub_824D6E68(ctx, base);
  guest::store_u8(base, kBoxShownOnce, 0);
  guest::store_u8(base, s + kFlagA, 0);
  guest::store_u8(base, s + kFlagB, 0);
  sub_82782080(ctx, base);
  guest::store_u32(base, s + kStartTick, guest::r32(ctx.r3));
}

// The waiting screen r3's delayed message: once 5,000 ms have passed since
// the entry (unsigned tick difference, so across a wrap too), the message of
// +160 is shown once, unless +160 names no message (2778 or more).
PPC_FUNC_IMPL(__imp__sub_8255EA80) {
  const uint32_t s = guest::r32(ctx.r3);
  const uint32_t text = guest::load_u32(base, s + kDelayedText);
  if (text >= kFirstFixedTextId || guest::load_u8(base, s + kFlagA) != 0) return;
  sub_82782080(ctx, base);
  if (guest::r32(ctx.r3) - guest::load_u32(base, s + kStartTick) < kDelayMs) return;
  ctx.r3 = text;
  ctx.r4 = kAnyLanguage;
  sub_824C4818(ctx, base);
  ctx.r5 = guest::r32(ctx.r3);
  ctx.r3 = kBoxKind;
  ctx.r4 = kDelayedParameter;
  ctx.r6 = 0;
  ctx.r7 = 0;
  sub_824D72C8(ctx, base);
  guest::store_u8(base, s + kFlagA, 1);
  guest::store_u8(base, s + kFlagB, 0);
}

// Frame step of waiting screen r3: the delayed message, then the network
// work of the session state: state 6 starts the operation on the invited
// session, state 13 resets the session layer and starts operation 1.
PPC_FUNC_IMPL(__imp__sub_825611F8) {
  sub_8255EA80(ctx, base);
  const uint32_t state = phase(base);
  if (state == kStateConnecting) {
    ctx.r3 = root(base) + kNetworkOperation;
    ctx.r4 = guest::load_u64(base, root(base) + kInviteSession);
    sub_82529D20(ctx, base);
  } else if (state == kStateReset) {
    ctx.r3 = 0;
    ctx.r4 = 1;
    sub_8252BA98(ctx, base);
  }
}

// Outcome dispatcher of screen r3: the session-state reaction and input;
// while no screen request is pending, the status (slot 29) picks slot 30
// (waiting), 31 (succeeded) or, with the message window closed, 32 (failed);
// a status of 3 or more does nothing.
PPC_FUNC_IMPL(__imp__sub_8255E998) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_8255C6C8(ctx, base);
  if (online_screen_manager(base).pending_kind != kNoTransition) return;
  switch (call_slot(ctx, base, s, kSlotStatus)) {
    case 0: call_slot(ctx, base, s, kSlotWaiting); break;
    case 1: call_slot(ctx, base, s, kSlotSucceeded); break;
    case 2:
      close_message_window(ctx, base);
      call_slot(ctx, base, s, kSlotFailed);
      break;
    default: break;
  }
}

// Status of the statistics board (r3 = 0 waiting, 1 ready, 2 failed) from
// its poll: loading waits, a ready page succeeds, anything else fails.
PPC_FUNC_IMPL(__imp__sub_8255D200) {
  ctx.r3 = kStatisticsBoard;
  sub_82565040(ctx, base);
  const uint32_t state = guest::r32(ctx.r3);
  ctx.r3 = state == 1 ? 0 : state == 2 ? 1 : 2;
}
