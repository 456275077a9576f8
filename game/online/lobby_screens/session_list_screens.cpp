// The session search settings and the session list: the settings popup and
// its confirmation (which starts the network search and saves the choice),
// the search started from other nodes, the list window of found sessions
// with its cursor and eight-row scroll, and the small handlers that open a
// neighbouring screen.
#include <algorithm>

#include "core/game_flow/game_flow.h"
#include "core/system_services/system_services.h"
#include "online/lobby_screens/online_screen.h"
#include "online/lobby_screens/lobby_settings.h"
#include "online/lobby_screens/session_list_screens.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// Settings popup and its description words (node +156 onwards).
constexpr uint32_t kSettingsPopup = 0x833BB630;
constexpr uint32_t kPopupDescription = 0x833BB690;  // popup +96
constexpr uint32_t kPopupBytes = 0x833BB696;        // popup +102..+104, cleared each frame
constexpr uint32_t kDescription = 156;
constexpr uint32_t kDefaultSearch = 16;  // entry 2, variant 0

// Session list window and the list screen's fields.
constexpr uint32_t kListWindow = 0x833BB400;
constexpr uint32_t kListFirstRow = 0x833BB44C;  // window +76
constexpr uint32_t kListRows = 0x833BB44E;      // window +78
constexpr uint32_t kListEntries = 0x833BB448;   // window +72
constexpr uint32_t kFirstRow = 156;             // screen: first visible row
constexpr uint32_t kCursor = 160;               // screen: cursor row (byte)
constexpr uint32_t kVisibleRows = 8;
constexpr uint32_t kFocusBytePointer = 0x83984124;
constexpr uint32_t kHighlightFloats[5] = {0x821CD7A4, 0x821CD6DC, 0x82063DE0, 0x821CE348,
                                          0x8228A5C0};

// Save data and progress record of the search choice.
constexpr uint32_t kSavedChoice = 8078, kSavedThird = 8080;
constexpr uint32_t kCurrentUserRoutine = 0x821E367C;  // word: routine giving the current user

// Screens these handlers open.
constexpr uint32_t kSessionDetail = 0x82E28FA4;
constexpr uint32_t kNetworkResetScreen = 0x82E290EC;
constexpr uint32_t kSessionListScreen = 0x82E28D14;
constexpr uint32_t kSearchSettingsScreen = 0x82E28F00;
constexpr uint32_t kPlainSearchTop = 0x82E28A68;  // a search from its tree sends kind 0

// Leave steps' globals.
constexpr uint32_t kBoardRestart = 0x839848C4;
constexpr uint32_t kBoardWindowSlot = 29, kBoardWindowFrames = 30;

enum : uint32_t { kSlotItem = 19, kSlotStatus = 29 };
// Parent chains of the UI tree are a few links long; a walk stops after
// this many nodes so that a cycle cannot hang it.
constexpr uint32_t kMaxChain = 32;

void cue(PPCContext& ctx, uint8_t* base, uint32_t event) {
  flow::play_menu_sound(ctx, base, event);
}

void open(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t target) {
  ctx.r3 = from;
  ctx.r4 = target;
  sub_8255AB80(ctx, base);
}

uint32_t kind_flag(const uint8_t* base) { return guest::load_u32(base, kSessionKindFlag) & 0xFF; }

void fetch_found_sessions(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = network_root_address(base) + kFoundSessionsInRoot;
  ctx.r4 = kFoundSessions;
  sub_82526BC0(ctx, base);
}

// The first visible row F of the eight for cursor c over n rows: the window
// follows the cursor one row before either edge and stops at both ends.
// Compared unsigned, so a forgotten row (-1) is placed again.
uint32_t first_visible(uint32_t first, uint32_t c, uint32_t n) {
  if (n <= kVisibleRows || c == 0) return 0;
  if (c == n - 1) return n - kVisibleRows;
  if (c <= first) return c - 1;
  if (c >= first + 7) return c - 6;
  return first;
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Item handler of node r3: opens the search settings popup on the node's
// description with the default search values (entry 2, second and third 0);
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8255F1D8) {
  const uint32_t node = guest::r32(ctx.r3);
  guest::store_u32(base, node + 160, 0);
  guest::store_u32(base, node + 164, 0);
  guest::store_u32(base, kSessionList, kDefaultSearch);
  guest::store_u32(base, kSearchSecond, 0);
  guest::store_u32(base, kSearchThird, 0);
  ctx.r3 = kSettingsPopup;
  ctx.r4 = node + kDescription;
  ctx.r7 = kSessionList;
  ctx.r8 = kDefaultSearch;
  ctx.r9 = 0;
  ctx.r10 = 0;
  sub_824CD2C8(ctx, base);
  cue(ctx, base, kDecideCue);
  ctx.r3 = 1;
}

// Frame step of the settings popup screen r3: the menu input users, the
// session-state reaction and input, the popup kept on the screen's
// description and its three per-frame bytes cleared.
PPC_FUNC_IMPL(__imp__sub_8255F098) {
  const uint32_t s = guest::r32(ctx.r3);
  ctx.r3 = 0;
  sub_825A1AA0(ctx, base);
  ctx.r3 = s;
  sub_8255C6C8(ctx, base);
  guest::store_u32(base, kPopupDescription, s + kDescription);
  guest::fill_guest(base, kPopupBytes, 0, 3);
}

// Item handler of node r3 confirming the search settings: the node's own
// item step (slot 19); when it accepted, the search starts and the choice is
// saved. The decide cue in any case; r3 = the item step's answer.
PPC_FUNC_IMPL(__imp__sub_8255F2F0) {
  const uint32_t node = guest::r32(ctx.r3);
  guest::call_virtual(ctx, base, node, kSlotItem);
  const uint64_t answer = ctx.r3;
  if ((answer & 0xFF) != 0) {
    start_session_search(ctx, base, kind_flag(base));
    sub_8255F0F0(ctx, base);
  }
  cue(ctx, base, kDecideCue);
  ctx.r3 = answer;
}

// Saves the search settings: the 16-bit choice and the third value (0 when
// it is 3 or more) into the save data, the choice's entry and variant into
// the progress record, and a save queued for the current user when the user
// has a loaded slot. Without save data nothing is written there; a user
// without a slot (4 or more) queues nothing.
PPC_FUNC_IMPL(__imp__sub_8255F0F0) {
  guest::Frame frame(ctx, base, 112);
  const uint32_t choice = frame.local(0x50);
  ctx.r3 = choice;
  ctx.r4 = kSessionList;
  sub_82559700(ctx, base);
  const uint32_t save = guest::load_u32(base, services::kSaveDataPointer);
  if (save != 0) {
    guest::store_u16(base, save + kSavedChoice, guest::load_u16(base, choice));
    const uint32_t third = guest::load_u32(base, kSearchThird);
    guest::store_u8(base, save + kSavedThird, third < 3 ? static_cast<uint8_t>(third) : 0);
  }
  note_session_choice(ctx, base, guest::load_u32(base, kSessionList));
  guest::call_indirect(ctx, base, guest::load_u32(base, kCurrentUserRoutine));
  queue_user_save(ctx, base, guest::r32(ctx.r3));
}

// Item handler of node r3: starts the search and goes back; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8255F748) {
  const uint32_t node = guest::r32(ctx.r3);
  start_session_search(ctx, base, kind_flag(base));
  ctx.r3 = node;
  sub_8255AD40(ctx, base);
  cue(ctx, base, kDecideCue);
  ctx.r3 = 1;
}

// Item handler of node r3: the node's item step; when it accepted, the
// search starts with kind 0 from the tree of screen 0x82E28A68 and kind 1
// from any other; r3 = the item step's answer.
PPC_FUNC_IMPL(__imp__sub_8255E700) {
  uint32_t top = guest::r32(ctx.r3);
  guest::call_virtual(ctx, base, top, kSlotItem);
  const uint64_t answer = ctx.r3;
  if ((answer & 0xFF) == 0) return;
  for (uint32_t i = 0; i < kMaxChain; ++i) {
    const uint32_t parent = screen(base, top).owner;
    if (parent == 0) break;
    top = parent;
  }
  start_session_search(ctx, base, top == kPlainSearchTop ? 0 : 1);
  ctx.r3 = answer;
}

// Item handler of node r3: opens the hosting screen of the session kind;
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8255F800) {
  open(ctx, base, guest::r32(ctx.r3), hosting_screen(base));
  cue(ctx, base, kDecideCue);
  ctx.r3 = 1;
}

// Item handler of list node r3: the detail screen gets the cursor row and
// is opened; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8255F878) {
  const uint32_t node = guest::r32(ctx.r3);
  guest::store_u32(base, kSessionDetail + kFirstRow, guest::load_u8(base, node + kCursor));
  open(ctx, base, node, kSessionDetail);
  cue(ctx, base, kDecideCue);
  ctx.r3 = 1;
}

// Item handler of node r3: the node's status (slot 29) resets the session
// layer, and the network screen 0x82E290EC opens; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8255F9D0) {
  const uint32_t node = guest::r32(ctx.r3);
  guest::call_virtual(ctx, base, node, kSlotStatus);
  ctx.r4 = 0;
  sub_8252BA98(ctx, base);
  open(ctx, base, node, kNetworkResetScreen);
  cue(ctx, base, kDecideCue);
  ctx.r3 = 1;
}

// Screen r3: the found sessions copied into the list's entries and the
// session list opened.
PPC_FUNC_IMPL(__imp__sub_8255EE20) {
  const uint32_t s = guest::r32(ctx.r3);
  fetch_found_sessions(ctx, base);
  open(ctx, base, s, kSessionListScreen);
}

// Frame step of the list window screen r3: the found sessions copied, the
// session-state reaction and input, and the list window given the row
// count and the entries.
PPC_FUNC_IMPL(__imp__sub_8255F4E8) {
  const uint32_t s = guest::r32(ctx.r3);
  fetch_found_sessions(ctx, base);
  ctx.r3 = s;
  sub_8255C6C8(ctx, base);
  guest::store_u16(base, kListWindow,
                   static_cast<uint16_t>(guest::load_u32(base, kFoundSessionCount)));
  guest::store_u32(base, kListEntries, kFoundSessions);
}

// Cursor and scroll of the session list screen r3 over the found sessions:
// the online user's vertical direction steps the cursor (no wrap; the cue
// when it moved), the first of the eight visible rows follows it, and the
// list window is told both and animated. The cursor is kept below the row
// count (0 for an empty list), since the detail screen reads the entry it
// names. r3 = 1 when the cursor moved.
PPC_FUNC_IMPL(__imp__sub_8255F5E0) {
  const uint32_t s = guest::r32(ctx.r3);
  const uint32_t n = guest::load_u32(base, kFoundSessionCount);
  const uint32_t last = n == 0 ? 0 : std::min<uint32_t>(n - 1, 0xFF);
  ctx.r3 = kScreenStack;
  sub_82564910(ctx, base);
  const uint64_t direction = ctx.r3;
  const uint32_t old = guest::load_u8(base, s + kCursor);
  ctx.r3 = s + kCursor;
  ctx.r4 = direction;
  ctx.r5 = 0;
  ctx.r6 = last;
  ctx.r7 = 0;
  sub_82564AF8(ctx, base);
  const uint32_t c = std::min<uint32_t>(guest::load_u8(base, s + kCursor), last);
  guest::store_u8(base, s + kCursor, static_cast<uint8_t>(c));
  const bool moved = c != old;
  if (moved) cue(ctx, base, kCursorCue);

  const uint32_t first = first_visible(guest::load_u32(base, s + kFirstRow), c, n);
  guest::store_u32(base, s + kFirstRow, first);
  guest::store_u16(base, kListFirstRow, static_cast<uint16_t>(first));
  guest::store_u16(base, kListRows, static_cast<uint16_t>(n));
  const uint32_t focus = guest::load_u32(base, kFocusBytePointer);
  const uint32_t key = focus != 0 ? guest::load_u8(base, focus) : 0;
  ctx.r3 = kListWindow;
  sub_824CB8B0(ctx, base);
  ctx.r4 = key;
  ctx.f1 = guest::load_f32(base, kHighlightFloats[0]);
  ctx.f2 = guest::load_f32(base, kHighlightFloats[1]);
  ctx.f3 = guest::load_f32(base, kHighlightFloats[2]);
  ctx.f4 = guest::load_f32(base, kHighlightFloats[3]);
  ctx.f5 = guest::load_f32(base, kHighlightFloats[4]);
  sub_824CB920(ctx, base);
  ctx.r3 = moved ? 1 : 0;
}

// Screen r3: opens the search settings screen.
PPC_FUNC_IMPL(__imp__sub_8255EB90) { open(ctx, base, guest::r32(ctx.r3), kSearchSettingsScreen); }

// Screen r3: the decide cue, then the screen's item step (slot 19).
PPC_FUNC_IMPL(__imp__sub_82560B68) {
  const uint32_t s = guest::r32(ctx.r3);
  cue(ctx, base, kDecideCue);
  guest::call_virtual(ctx, base, s, kSlotItem);
}

// Leave step of the statistics screens r3: the common leave work; while the
// board is being restarted, its window (slot 29) closes over 30 frames when
// shown and the help window closes.
PPC_FUNC_IMPL(__imp__sub_8255D678) {
  sub_8255C608(ctx, base);
  if (guest::load_u32(base, kBoardRestart) == 0) return;
  if (window_shown(base, kBoardWindowSlot)) {
    ctx.r3 = kBoardWindowSlot;
    ctx.r4 = kBoardWindowFrames;
    ctx.r5 = 0;
    sub_824C42E0(ctx, base);
  }
  ctx.r3 = 0;
  sub_824C7900(ctx, base);
}

// Leave step of screen r3: the common leave work, then the routine named by
// the screen's word +164 with r3 = 8, r4 = 0.
PPC_FUNC_IMPL(__imp__sub_8255E640) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_8255C608(ctx, base);
  ctx.r3 = 8;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, guest::load_u32(base, s + 164));
}
