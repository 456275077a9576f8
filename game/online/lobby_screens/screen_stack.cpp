// The online screen manager and the routines every online screen shares:
// the once-a-frame manager step that carries out the one pending request,
// the open and go-back requests, the screens' reaction to the session state,
// the state-routine driver, the pad-handler dispatch, the base constructor
// and destructors, and the states of the network-operation screen.
// Main guest thread, inside the online task's fiber.
#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/online_screen.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// Method-table slots the manager and the shared routines call.
enum ManagerSlot : uint32_t {
  kSlotEnter = 0,
  kSlotLeave = 1,
  kSlotFrame = 2,
  kSlotFrameFirst = 19,
  kSlotEntered = 21,
  kSlotOpened = 22,
  kSlotReturnedTo = 23,
  kSlotOpenFiled = 25,
  kSlotBackFiled = 26,
  kSlotMayLeave = 27,
  kSlotBackTarget = 28,
};

// Session states (NetworkRoot +24) the screens react to.
constexpr uint32_t kSessionEnded = 0;
constexpr uint32_t kSessionFailed = 2;
constexpr uint32_t kSessionInvited = 6;
constexpr uint32_t kSessionDropped = 9;

constexpr uint32_t kInviteScreen = 0x82E29194;  // opened for an accepted invitation
constexpr uint32_t kOnlineMenuScreen = 0x82E28884;
constexpr uint32_t kStatisticsMenu = 0x82E28A68;
constexpr uint32_t kModalFlag = 0x8342D6D4;
constexpr uint32_t kAudioSystem = 0x8398A3F4;  // word: its record's +124 is the music controller
constexpr uint32_t kMusicHold = 8484;          // controller word cleared before the fade
constexpr uint32_t kUserTests = 0x821E3680;    // four routine words: is user i the one
constexpr uint32_t kStateRoutine = 156;        // screen word: the current state routine
constexpr uint32_t kDecideNode = 160;          // screen word: the node run after the decide sound

// The network operation the network-operation screen runs.
constexpr uint32_t kNetOperation = 0x83C13C60;
constexpr uint32_t kNetOperationStatus = 0x83C13C80;
constexpr uint32_t kNetOperationDone = 7;
constexpr uint32_t kNetOperationFailed = 10;
constexpr uint32_t kNetFailureMessage = 1427;

// Sound-event words of the online screens' sound table.
constexpr uint32_t kDecideSound = 448;
constexpr uint32_t kCancelSound = 452;

// Method tables the base constructor and destructor store.
constexpr uint32_t kScreenTable = 0x823BD7B8;
constexpr uint32_t kLegendTable = 0x823BD6C0;
constexpr uint32_t kScreenDestroyedTable = 0x823BD5F0;
constexpr uint32_t kSmallObjectTables[4] = {0x823BD514, 0x823BD510, 0x823BCD88, 0x823BD518};

OnlineScreenManager& manager(uint8_t* base) { return online_screen_manager(base); }

// Calls slot `slot` of `object` (r3 = object, the other registers as they
// are); the answer's low word.
uint32_t call_slot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot) {
  guest::call_virtual(ctx, base, object, slot);
  return guest::r32(ctx.r3);
}
// The same with r4 = `r4`.
uint32_t call_slot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot, uint64_t r4) {
  ctx.r4 = r4;
  return call_slot(ctx, base, object, slot);
}

void request_open(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to) {
  ctx.r3 = from;
  ctx.r4 = to;
  sub_8255AB80(ctx, base);
}
void request_back(PPCContext& ctx, uint8_t* base, uint32_t from) {
  ctx.r3 = from;
  sub_8255AD40(ctx, base);
}
void input_dispatch(PPCContext& ctx, uint8_t* base, uint32_t s) {
  ctx.r3 = s;
  sub_8255BC88(ctx, base);
}
uint32_t session_state(uint8_t* base) { return network_root(base).phase; }

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Manager step, once a frame: r3 = the manager. Runs the current screen
// (slots 19, 2, then 27: may it be left?), leaves it when it may, and then
// carries out the pending request: the target becomes current, entered
// (slot 0) and told it was opened (22, back link = the old screen) or
// returned to (23, back link cleared). A request whose target is 0 empties
// the manager. r3 = 1 when no screen is current afterwards, else 0.
PPC_FUNC_IMPL(__imp__sub_8255ABE8) {
  const uint32_t m = guest::r32(ctx.r3);
  auto& mgr = guest::at<OnlineScreenManager>(base, m);
  const uint32_t s = mgr.current;
  bool go = false;
  if (s != 0) {
    call_slot(ctx, base, s, kSlotFrameFirst);
    call_slot(ctx, base, s, kSlotFrame);
    go = (call_slot(ctx, base, s, kSlotMayLeave) & 0xFF) != 0;
    if (go) call_slot(ctx, base, s, kSlotLeave);
  } else {
    go = mgr.pending_kind != kNoTransition;
  }
  if (go) {
    const uint32_t t = mgr.pending_next;
    if (t != 0) {
      if (mgr.pending_kind == kForwardTransition) {
        screen(base, t).back = s;
        call_slot(ctx, base, t, kSlotEnter);
        call_slot(ctx, base, t, kSlotOpened);
      } else {
        // A go-back carried out with no screen current has no back link to
        // clear (the screen would be at guest address 0).
        if (s != 0) screen(base, s).back = 0;
        call_slot(ctx, base, t, kSlotEnter);
        call_slot(ctx, base, t, kSlotReturnedTo);
      }
    }
    mgr.pending_next = 0;
    mgr.pending_kind = kNoTransition;
    mgr.current = t;
  }
  ctx.r3 = mgr.current == 0 ? 1 : 0;
}

// Open request: r3 = the requesting screen, r4 = the screen to open. Dropped
// while another request is pending or when r4 is already the target;
// otherwise recorded and told to the requester (slot 25, r4 = the target).
PPC_FUNC_IMPL(__imp__sub_8255AB80) {
  const uint32_t a = guest::r32(ctx.r3), b = guest::r32(ctx.r4);
  auto& mgr = manager(base);
  if (mgr.pending_kind != kNoTransition) return;
  if (mgr.pending_next != 0 && mgr.pending_next == b) return;
  mgr.pending_kind = kForwardTransition;
  mgr.pending_next = b;
  call_slot(ctx, base, a, kSlotOpenFiled, b);
}

// Go-back request: r3 = the screen that closes. Its slot 28 names the screen
// to go back to (0 = leave the online mode); dropped like an open request,
// otherwise recorded and told to the screen (slot 26).
PPC_FUNC_IMPL(__imp__sub_8255AD40) {
  const uint32_t a = guest::r32(ctx.r3);
  ctx.r3 = a;
  guest::call_virtual(ctx, base, a, kSlotBackTarget);
  const uint32_t b = guest::r32(ctx.r3);
  auto& mgr = manager(base);
  if (mgr.pending_kind != kNoTransition) return;
  if (mgr.pending_next != 0 && mgr.pending_next == b) return;
  mgr.pending_kind = kBackTransition;
  mgr.pending_next = b;
  guest::call_virtual(ctx, base, a, kSlotBackFiled);
}

// Session-state reaction of screen r3 while no request is pending: an ended
// or failed session goes back with the back link cleared, an accepted
// invitation opens the invitation screen, a dropped session moves the
// session machine on and goes back to the online menu. Then the screen's
// input dispatch.
PPC_FUNC_IMPL(__imp__sub_8255C6C8) {
  const uint32_t a = guest::r32(ctx.r3);
  if (manager(base).pending_kind == kNoTransition) {
    switch (session_state(base)) {
      case kSessionEnded:
      case kSessionFailed:
        screen(base, a).back = 0;
        request_back(ctx, base, a);
        break;
      case kSessionInvited:
        if (guest::load_u64(base, network_root_address(base) + offsetof(NetworkRoot, invite)) !=
                0 &&
            manager(base).current != kInviteScreen)
          request_open(ctx, base, a, kInviteScreen);
        break;
      case kSessionDropped:
        sub_8252B938(ctx, base);
        screen(base, a).back = kOnlineMenuScreen;
        request_back(ctx, base, a);
        break;
      default: break;
    }
  }
  input_dispatch(ctx, base, a);
}

// State-routine driver of screen r3 while no request is pending: an ended or
// failed session goes back, otherwise the routine at +156 runs (r3 = the
// screen). Then the screen's input dispatch.
PPC_FUNC_IMPL(__imp__sub_8255C410) {
  const uint32_t a = guest::r32(ctx.r3);
  if (manager(base).pending_kind == kNoTransition) {
    const uint32_t s = session_state(base);
    if (s == kSessionEnded || s == kSessionFailed) {
      request_back(ctx, base, a);
    } else {
      ctx.r3 = a;
      guest::call_indirect(ctx, base, guest::load_u32(base, a + kStateRoutine));
    }
  }
  input_dispatch(ctx, base, a);
}

// r3 = 1 when screen r3's byte +156 is set, no modal flag is up and a request
// is pending; else 0.
PPC_FUNC_IMPL(__imp__sub_8255C368) {
  const uint32_t a = guest::r32(ctx.r3);
  ctx.r3 = guest::load_u8(base, a + kStateRoutine) != 0 && guest::load_u32(base, kModalFlag) == 0 &&
                   manager(base).pending_kind != kNoTransition
               ? 1
               : 0;
}

// Entered step of screen r3: its slot 21; towards no screen, the online menu
// or the statistics menu the background music fades out.
PPC_FUNC_IMPL(__imp__sub_8255C588) {
  call_slot(ctx, base, guest::r32(ctx.r3), kSlotEntered);
  const uint32_t t = manager(base).pending_next;
  if (t != 0 && t != kOnlineMenuScreen && t != kStatisticsMenu) return;
  const uint32_t controller = guest::load_u32(base, guest::load_u32(base, kAudioSystem) + 124);
  guest::store_u32(base, controller + kMusicHold, 0);
  ctx.r3 = controller;
  sub_82745140(ctx, base);
}

// Back to screen r3 after a message: inactive (slot 11 with 0), input locked
// for 8 frames and the saved message box shown again.
PPC_FUNC_IMPL(__imp__sub_8255C158) {
  const uint32_t a = guest::r32(ctx.r3);
  call_slot(ctx, base, a, kSlotSetActive, 0);
  screen(base, a).input_lock = 8;
  ctx.r3 = 0;
  sub_824D7528(ctx, base);
}

// Decide on screen r3: the decide sound, then slot 19 of the node at +160.
PPC_FUNC_IMPL(__imp__sub_8255B158) {
  const uint32_t a = guest::r32(ctx.r3);
  flow::play_menu_sound(ctx, base, kDecideSound);
  call_slot(ctx, base, guest::load_u32(base, a + kDecideNode), kSlotFrameFirst);
}

// One pad handler: r3 = a {target, method table} pair. r3 = 0 without a
// target, else 1 when the table's slot 1 (r3 = the target) handled the
// input, 0 when not.
PPC_FUNC_IMPL(__imp__sub_8255B048) {
  const auto& pair = guest::at<PromptSlot>(base, guest::r32(ctx.r3));
  const uint32_t target = pair.object;
  if (target == 0) {
    ctx.r3 = 0;
    return;
  }
  ctx.r3 = target;
  guest::call_table_slot(ctx, base, pair.entry, 1);
  ctx.r3 = (ctx.r3 & 0xFF) != 0 ? 1 : 0;
}

// Pad-handler dispatch of screen r3: the focused node's input bubbling, then
// the handler of the screen's user (+56 below 4), or of every user whose
// test answers yes until one handles it. r3 = the last handler's answer.
PPC_FUNC_IMPL(__imp__sub_8255C0A8) {
  const uint32_t a = guest::r32(ctx.r3);
  sub_825631F0(ctx, base);
  const uint32_t user = screen(base, a).word56;
  const uint32_t pairs = a + static_cast<uint32_t>(offsetof(OnlineScreen, slots));
  if (user < 4) {
    ctx.r3 = pairs + 8 * user;
    sub_8255B048(ctx, base);
    return;
  }
  uint64_t answer = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    guest::call_indirect(ctx, base, guest::load_u32(base, kUserTests + 4 * i));
    if ((ctx.r3 & 0xFF) == 0) continue;
    ctx.r3 = pairs + 8 * i;
    sub_8255B048(ctx, base);
    answer = ctx.r3;
    if (answer == 1) break;
  }
  ctx.r3 = answer;
}

// Base constructor of an online screen: r3 = screen, r4 = its child array,
// r5 = the child count. Node head and caption fields cleared, both legends
// empty, the small objects' and the screen's method tables stored.
PPC_FUNC_IMPL(__imp__sub_8255B0A8) {
  const uint32_t a = guest::r32(ctx.r3);
  OnlineScreen& s = screen(base, a);
  s.children = guest::r32(ctx.r4);
  s.child_count = guest::r32(ctx.r5);
  s.widget_flag = 1;
  s.owner = 0;
  for (uint32_t offset : {16u, 20u, 24u, 28u}) guest::store_u32(base, a + offset, 0);
  s.focused = 0;
  s.list_a.count = 0;
  s.list_b.count = 0;
  s.list_a.table = kLegendTable;
  s.list_b.table = kLegendTable;
  for (uint32_t i = 0; i < 4; ++i) s.sources[i].table = kSmallObjectTables[i];
  s.table = kScreenTable;
}

// Destructor of a string-holding screen object r3: its own method table
// given up, then the base destructor releases the string.
PPC_FUNC_IMPL(__imp__sub_8255ADE0) {
  guest::store_u32(base, guest::r32(ctx.r3), kScreenDestroyedTable);
  sub_82525600(ctx, base);
}

// Deleting destructor: r3 = object, r4 bit 0 = free it. As the destructor,
// then the object's memory freed when asked; r3 = the object.
PPC_FUNC_IMPL(__imp__sub_8255ADF0) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint64_t flags = ctx.r4;
  ctx.r3 = object;
  sub_8255ADE0(ctx, base);
  if ((flags & 1) != 0) {
    ctx.r3 = object;
    sub_829EE200(ctx, base);
  }
  ctx.r3 = object;
}

// First state of the network-operation screen r3: the common enter step; the
// operation started unless one runs; then the wait for its status.
PPC_FUNC_IMPL(__imp__sub_8255C3A8) {
  const uint32_t a = guest::r32(ctx.r3);
  sub_8255BC18(ctx, base);
  if (guest::load_u32(base, kNetOperation + 4) == 0 && guest::load_u32(base, kNetOperation) == 0) {
    guest::store_u32(base, kNetOperation + 12, 256);
    ctx.r3 = kNetOperation;
    ctx.r4 = 255;
    sub_82525090(ctx, base);
  }
  guest::store_u32(base, a + kStateRoutine, 0x8255C488);
}

// Wait state of the network-operation screen r3: done opens the online menu;
// a failure shows message 1427 and waits for a cancel button.
PPC_FUNC_IMPL(__imp__sub_8255C488) {
  const uint32_t a = guest::r32(ctx.r3);
  const uint32_t status = guest::load_u32(base, kNetOperationStatus);
  if (status == kNetOperationDone) {
    request_open(ctx, base, a, kOnlineMenuScreen);
  } else if (status == kNetOperationFailed) {
    ctx.r3 = a;
    ctx.r4 = 10;
    ctx.r5 = kNetFailureMessage;
    ctx.r7 = 0;
    sub_8255B5E8(ctx, base);
    guest::store_u32(base, a + kStateRoutine, 0x8255C520);
  }
}

// Failure state of the network-operation screen r3: a cancel button plays
// the cancel sound and goes back.
PPC_FUNC_IMPL(__imp__sub_8255C520) {
  const uint32_t a = guest::r32(ctx.r3);
  sub_8255B348(ctx, base);
  if (guest::r32(ctx.r3) == 0) return;
  flow::play_menu_sound(ctx, base, kCancelSound);
  request_back(ctx, base, a);
}
