// The hand-over of the side selection screen to the match it has set up: the
// online peers are brought to the same point, then the players' characters,
// items, watercraft choices and the closing menu's entry are committed to the
// game's records.
#include "ui/screen_manager/online_waits.h"
#include "ui/screen_manager/side_select_fields.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

constexpr uint32_t kOwnerMap = 0x82BE4B74;     // byte per character code
constexpr uint32_t kCourseTable = 0x82B498D8;  // 19 scene mode words
constexpr int32_t kCourseCount = 19;
constexpr uint32_t kCharacterStates = 0x833B8520;  // 152 bytes each
constexpr uint32_t kParticipants = 0x833B8DD0;     // one word each
constexpr uint32_t kParticipation = 0x834CD948;    // one word each
constexpr uint32_t kRacers = 0x834CD960;           // 836 bytes each
constexpr Global<be<int32_t>> kMatchSetting{0x833B74B4};
constexpr Global<be<int32_t>> kCourseNumber{0x834D86B0};
constexpr Global<be<int32_t>> kMatchType{0x834D9950};
constexpr Global<be<int32_t>> kSceneMode{0x82E2DDD8};
constexpr uint32_t kSessionMatchSetting = kSessionRecord + 1418;

int32_t selection_mode(PPCContext& ctx, uint8_t* base) {
  sub_825A0860(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

// Character and item of position n into the character state and the
// participant word; in mode 2 also the watercraft of racer n.
void commit_position(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t n, int32_t mode) {
  const uint32_t position = side_select_position(state, n);
  const uint8_t active = guest::load_u8(base, position);
  if (mode == 2) guest::store_u32(base, kParticipation + 4 * n, active);
  if (active == 0) return;
  const uint8_t owner = guest::load_u8(base, kOwnerMap + guest::load_u8(base, position + 2));
  const uint16_t item = guest::load_u16(base, position + 4);
  const uint32_t character = kCharacterStates + 152 * n;
  guest::store_u8(base, character + 1, owner);
  guest::store_u8(base, character + 2, 0);
  guest::store_u16(base, character + 6, item);
  const uint32_t participant = kParticipants + 4 * n;
  guest::store_u8(base, participant, owner);
  guest::store_u8(base, participant + 1, 0);
  guest::store_u16(base, participant + 2, item);
  if (mode != 2) return;
  ctx.r3 = kItemDescriptors + 8 * n;
  ctx.r4 = static_cast<uint32_t>(menu_list_selected(base, kItemLists + 84 * n));
  sub_82597878(ctx, base);
  const uint32_t entry = guest::r32(ctx.r3);
  const uint32_t racer = kRacers + 836 * n;
  ctx.r3 = guest::load_u32(base, entry + 4);
  ctx.r4 = guest::load_u32(base, entry + 8);
  ctx.r5 = guest::load_u32(base, racer + 12);
  ctx.r6 = n;
  sub_82632020(ctx, base);
  guest::store_u32(base, racer + 20, guest::load_u32(base, entry + 12));
}

// The closing menu's entry: match setting, course, match type and the scene
// mode the scene objects read.
void commit_closing_menu(PPCContext& ctx, uint8_t* base, int32_t mode) {
  ctx.r4 = static_cast<uint32_t>(menu_list_selected(base, kClosingMenuList));
  sub_825978D0(ctx, base);
  const uint32_t entry = guest::r32(ctx.r3);
  int32_t scene = 0;
  if (mode == 1) {
    kMatchSetting(base) = static_cast<int32_t>(guest::load_u32(base, entry + 4));
    scene = static_cast<int32_t>(guest::load_u32(base, entry + 12));
  } else if (mode == 2) {
    const int32_t course = static_cast<int32_t>(guest::load_u32(base, entry));
    if (course == -1) {
      scene = static_cast<int32_t>(guest::load_u32(
          base, kCourseTable + 4 * static_cast<uint32_t>(kCourseNumber(base).get())));
    } else if (static_cast<uint32_t>(course) < kCourseCount) {
      scene = static_cast<int32_t>(guest::load_u32(base, kCourseTable + 4 * course));
    } else {
      scene = 1;
    }
    kCourseNumber(base) = course;
    kMatchSetting(base) = 10;
    kMatchType(base) = 4;
  }
  kSceneMode(base) = scene;
}

// Host: the session step and phase that follow from the hand-over.
struct HostStep {
  uint32_t kind;
  uint32_t phase;
};
HostStep host_step(const ScreenManager& mgr) {
  if (mgr.redirect_argument.get() == 16) return {3, 1};
  if (mgr.redirect_argument.get() == 32) return {2, 4};
  if (mgr.next == 5) return {6, 6};
  return {3, 1};
}

}  // namespace
}  // namespace velra::game::screens

using namespace velra::game::screens;

// Commit of the side selection screen, run when it hands over to the match:
// r3 = `ScreenManager`, r4 = `SideSelectState`. Closes the vacation menu
// state, synchronises the online peers, then writes the active positions'
// owners and items (and in mode 2 the participation words and the racers'
// watercraft) and the closing menu's choice. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_82597038) {
  const uint32_t manager_address = guest::r32(ctx.r3);
  const uint32_t state = guest::r32(ctx.r4);
  sub_8259AE90(ctx, base);
  ctx.r3 = manager_address;
  sub_825A3AE8(ctx, base);
  const int32_t mode = selection_mode(ctx, base);
  for (uint32_t n = 0; n < 4; ++n) commit_position(ctx, base, state, n, mode);
  commit_closing_menu(ctx, base, mode);
  ctx.r3 = 1;
}

// Online start synchronisation, r3 = `ScreenManager`: only while the online
// screens run. The host closes the session message block; everybody feeds
// the block with empty pads until it drains; then the host runs the session
// step of the hand-over and waits for it to close, while a joining peer
// follows the host's target phase. Every wait is one frame and ends once the
// session is interrupted; a peer pass that leaves the phase as it was waits a
// frame too, so that the network update can move it on.
PPC_FUNC_IMPL(__imp__sub_825A3AE8) {
  const uint32_t manager_address = guest::r32(ctx.r3);
  if (kOnlineFlag(base) == 0) return;
  const ScreenManager& mgr = guest::at<ScreenManager>(base, manager_address);
  const int32_t role = static_cast<int32_t>(call_answer(ctx, base, sub_82522070));
  if (role == 1 && call_answer(ctx, base, sub_82522B98) != 0) {
    call_answer(ctx, base, sub_8251DEF0, kSessionBlock);
  }
  while (guest::load_u32(base, kSessionBlock) != 0) {
    feed_session_block(ctx, base, local_pad_index(ctx, base, static_cast<uint32_t>(role)));
    if (!online_wait(ctx, base)) break;
  }
  if (role == 1) {
    const HostStep step = host_step(mgr);
    if (mgr.redirect_argument.get() == 32) {
      guest::store_u8(base, kSessionMatchSetting,
                      static_cast<uint8_t>(kMatchSetting(base).get() & 0xFF));
      call_answer(ctx, base, sub_82520F78, kSessionRecord);
      while (guest::load_u32(base, kSessionRecord + kSessionBusy) != 0) {
        if (!online_wait(ctx, base)) break;
      }
    }
    call_answer(ctx, base, sub_8251F978, kSessionRecord, step.kind);
    guest::store_u32(base, kSessionRecord + kSessionPhase, step.phase);
    guest::store_u32(base, kSessionRecord + kSessionTargetPhase, step.phase);
    wait_until_done(ctx, base, sub_8251FD88, kSessionRecord);
  } else if (role == 0) {
    const uint8_t current = static_cast<uint8_t>(mgr.current);
    const uint32_t target = current == 4 ? 2 : current == 5 ? 6 : 0;
    while (guest::load_u32(base, kSessionRecord + kSessionPhase) == target) {
      const uint32_t wanted = guest::load_u32(base, kSessionRecord + kSessionTargetPhase);
      if (wanted != target) {
        call_answer(ctx, base, sub_8251FBB8, kSessionRecord, wanted);
        if (guest::load_u32(base, kSessionRecord + kSessionPhase) != target) break;
      }
      if (!online_wait(ctx, base)) break;
    }
  }
}
