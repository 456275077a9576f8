// The hand-over callback of the screen manager and the small callbacks of the
// online and front-end screens: match preparation after the side selection,
// the session message block kept flowing while a screen opens, the presence
// contexts of the signed-in users and the session-lost test.
#include "ppc/records/game_state_block.h"
#include "ui/screen_manager/online_waits.h"
#include "ui/screen_manager/screen_routine.h"
#include "ui/screen_manager/side_select_fields.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

constexpr uint32_t kSignedInOnline = 2;
constexpr uint32_t kContextValue = 3;
constexpr uint32_t kContextActivity = 5;
constexpr uint32_t kContextPresence = 0x8001;
constexpr uint32_t kNoActivity = 9;

constexpr uint32_t kModeEntries = 0x834BCF24;
constexpr Global<be<uint32_t>> kModeSelection{0x834BCF10};
constexpr Global<uint8_t> kHandOverKind{0x833B7450};
constexpr Global<be<uint32_t>> kSessionCheckAnswer{0x833B7454};
constexpr Global<be<uint32_t>> kDefaultItems{0x833B7458};
constexpr Global<be<int32_t>> kMatchType{0x834D9950};
constexpr Global<uint8_t> kFreshStateFlag{0x833B8514};
constexpr Global<uint8_t> kResumeFlag{0x833B851E};
constexpr uint32_t kFileTimes[] = {0x83975808, 0x83975898};
constexpr Global<be<uint32_t>> kSaveData{0x82E95C64};
constexpr uint32_t kSavedGameState = 26312;
using velra::game::records::kGameStateBlock;
using velra::game::records::kGameStateSize;
constexpr Global<uint8_t> kActivityShown{0x83DB9BCC};
constexpr Global<uint8_t> kActivityValue{0x83DB9BD8};

bool signed_in_online(PPCContext& ctx, uint8_t* base, uint32_t user) {
  return call_answer(ctx, base, sub_82781C00, user) == kSignedInOnline;
}

void set_context(PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t id, uint32_t value) {
  ctx.r3 = user;
  ctx.r4 = id;
  ctx.r5 = value;
  sub_82781B48(ctx, base);
}

// Title activity `activity` and presence mode 0 for a signed-in user.
void set_activity(PPCContext& ctx, uint8_t* base, uint32_t user, uint32_t activity) {
  if (!signed_in_online(ctx, base, user)) return;
  set_context(ctx, base, user, kContextActivity, activity);
  set_context(ctx, base, user, kContextPresence, 0);
}

// The n-th enabled entry of the mode list, 0 when there is none.
uint32_t mode_entry(PPCContext& ctx, uint8_t* base, uint32_t n) {
  return call_answer(ctx, base, sub_825A0A20, kModeEntries, n);
}

// A match of the local modes starts from the saved game state: a fresh file
// time stamp, the state block restored from the save data, the item lists
// and the vacation-mode state rebuilt from it.
void restore_game_state(PPCContext& ctx, uint8_t* base) {
  kFreshStateFlag(base) = 0;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t time = frame.local(0x50);
  const uint32_t file_time = frame.local(0x60);
  ctx.r3 = time;
  sub_82784000(ctx, base);
  ctx.r3 = time;
  ctx.r4 = file_time;
  sub_82783F60(ctx, base);
  for (uint32_t target : kFileTimes)
    guest::store_u64(base, target, guest::load_u64(base, file_time));
  if (const uint32_t save = kSaveData(base)) {
    guest::copy_guest(base, kGameStateBlock, save + kSavedGameState, kGameStateSize);
  }
  sub_826ED760(ctx, base);
  sub_826E4578(ctx, base);
}

// Activity value of the online enter step by the current screen.
uint32_t activity_for_screen(uint8_t screen) {
  switch (screen) {
    case 1:
    case 2: return 2;
    case 3: return 1;
    case 6:
    case 7: return 3;
    default: return 4;
  }
}

void clear_record(uint8_t* base, uint32_t record) { guest::store_u32(base, record, 0); }

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Hand-over callback of the screen manager (+76): r3 = manager, r4 = 32 when
// the side selection set up a match, 16 (or another value) when it was left.
// Closes window slot 0 and the 2D resources, then either prepares the match
// (session answer, default-item flag and match type of the chosen mode; a
// local mode restores the saved game state; the online flag for an online
// mode entered from screen 0) or resets every signed-in user's activity.
// An empty mode list counts as a mode entry of value 0.
PPC_FUNC_IMPL(__imp__sub_825A3218) {
  const uint32_t manager_address = guest::r32(ctx.r3);
  const uint32_t argument = guest::r32(ctx.r4);
  const ScreenManager& mgr = guest::at<ScreenManager>(base, manager_address);
  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_824C42E0(ctx, base);
  sub_824DC040(ctx, base);
  kHandOverKind(base) = argument == 32 ? 1 : 2;
  if (argument != 32) {
    if (mgr.previous == 0) kResumeFlag(base) = 0;
    for (uint32_t user = 0; user < 4; ++user) set_activity(ctx, base, user, 5);
    return;
  }
  sub_825A07F0(ctx, base);
  kSessionCheckAnswer(base) = guest::r32(ctx.r3);
  uint32_t entry = mode_entry(ctx, base, kModeSelection(base));
  const uint32_t value = entry != 0 ? guest::load_u32(base, entry + 4) : 0;
  kDefaultItems(base) = value;
  int32_t match_type = 3;
  if (value != 0) {
    match_type = value == 2 ? 3 : 4;
  } else {
    restore_game_state(ctx, base);
  }
  kMatchType(base) = match_type;
  if (mgr.previous == 0) {
    entry = mode_entry(ctx, base, kModeSelection(base));
    if (entry != 0 && guest::load_u32(base, entry) == 3) kOnlineFlag(base) = 1;
  }
}

// Enter step of the online screens: r3 = manager, r4 = presence record.
// Clears the record's word +0; online, waits for the session message block,
// lets the host re-initialise it and feeds it empty pads until ten messages
// went through and it is not busy. Then refreshes the input users and sets
// every joined, signed-in user's activity by the current screen. The
// record's previous and current presence values become 9. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A33D8) {
  const uint32_t manager_address = guest::r32(ctx.r3);
  const uint32_t record = guest::r32(ctx.r4);
  clear_record(base, record);
  if (kOnlineFlag(base) != 0) {
    wait_until_done(ctx, base, sub_8251E018, kSessionBlock);
    if (host_first(ctx, base)) call_answer(ctx, base, sub_8251DBF8, kSessionBlock, 0);
    const int32_t role = static_cast<int32_t>(call_answer(ctx, base, sub_82522070));
    if (role != -1) {
      const uint32_t pad = local_pad_index(ctx, base, static_cast<uint32_t>(role));
      while (!(guest::load_u32(base, kSessionBlock + kSessionBlockCount) >= 10 &&
               guest::load_u32(base, kSessionBlock + kSessionBlockBusy) != 1)) {
        if (guest::load_u32(base, kSessionBlock) != 0) {
          guest::fill_guest(base, kPadRecords + kPadRecordSize * pad, 0, kPadRecordSize);
          ctx.r3 = kSessionBlock;
          ctx.r4 = 0;
          ctx.r5 = kPadRecords + kPadRecordSize * pad + 20;
          sub_8251CFE8(ctx, base);
        }
        if (!online_wait(ctx, base)) break;
      }
    }
  }
  ctx.r3 = manager_address;
  sub_825A1A18(ctx, base);
  const uint32_t activity = activity_for_screen(
      static_cast<uint8_t>(guest::at<ScreenManager>(base, manager_address).current));
  for (uint32_t k = 0; k < 4; ++k) {
    if (guest::load_u32(base, kSlotJoined + 4 * k) == 0) continue;
    set_activity(ctx, base, guest::load_u32(base, kSlotCast + 4 * k), activity);
  }
  guest::store_u32(base, record + 12, kNoActivity);
  guest::store_u32(base, record + 16, kNoActivity);
  ctx.r3 = 1;
}

// Presence update of screens 1 and 2: r3 = manager, r4 = presence record.
// The shown activity value (9 when none) becomes the record's current value;
// on a change the first player's presence is set: activity 2 for none, else
// context 3 = the value with presence mode 2. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A3658) {
  const uint32_t manager_address = guest::r32(ctx.r3);
  const uint32_t record = guest::r32(ctx.r4);
  const uint8_t screen =
      static_cast<uint8_t>(guest::at<ScreenManager>(base, manager_address).current);
  if (screen == 1 || screen == 2) {
    const uint32_t previous = guest::load_u32(base, record + 16);
    guest::store_u32(base, record + 12, previous);
    const uint32_t value = kActivityShown(base) != 0 ? kActivityValue(base) : kNoActivity;
    guest::store_u32(base, record + 16, value);
    if (value != previous) {
      const uint32_t user = kFirstPlayerInput(base);
      if (value == kNoActivity) {
        call_answer(ctx, base, sub_8252BF48, user, 2);
      } else if (signed_in_online(ctx, base, user)) {
        set_context(ctx, base, user, kContextValue, value);
        set_context(ctx, base, user, kContextPresence, 2);
      }
    }
  }
  ctx.r3 = 1;
}

// Host leave step: clears word +0 of r4; online, the host that stands first
// closes the session message block. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A3748) {
  screen_routine(ctx, base, [&](uint32_t, uint32_t record) {
    clear_record(base, record);
    if (kOnlineFlag(base) != 0 && host_first(ctx, base)) {
      call_answer(ctx, base, sub_8251DEF0, kSessionBlock);
    }
  });
}

// Clear and open step: clears word +0 of r4, then opens the channel element
// for the current screen of the manager r3. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A37A8) {
  screen_routine(ctx, base, [&](uint32_t mgr, uint32_t record) {
    clear_record(base, record);
    ctx.r3 = mgr;
    sub_825A2B60(ctx, base);
  });
}

// Clear step: clears word +0 of r4. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_825A3890) {
  screen_routine(ctx, base, [&](uint32_t, uint32_t record) { clear_record(base, record); });
}

// Session-lost test, r3 = manager or 0: 1 while the online session is
// interrupted and the manager is neither changing nor returning, else 0.
PPC_FUNC_IMPL(__imp__sub_825A3A80) {
  const uint32_t manager_address = guest::r32(ctx.r3);
  uint32_t lost = 0;
  if (kOnlineFlag(base) != 0) {
    const int32_t state =
        manager_address != 0 ? guest::at<ScreenManager>(base, manager_address).state.get() : -1;
    if (state != kStateChanging && state != kStateReturning) lost = session_interrupted(base);
  }
  ctx.r3 = lost;
}
