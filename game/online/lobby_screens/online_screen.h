// The online screens' shared records: the screen and widget objects with
// their prompt slots and lists, the online screen stack, the caption bar, the
// pad state records the screens test, and the fixed addresses of the online
// mode task. Big-endian guest memory; main guest thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

using guest::be;

// ---- addresses ----
constexpr uint32_t kScreenStack = 0x82E7228C;       // ScreenStack
constexpr uint32_t kActivePadIndex = 0x82E72298;    // stack +12
constexpr uint32_t kPadStates = 0x834A3508;         // PadState records, 44 bytes each
constexpr uint32_t kCaptionBar = 0x82E28724;        // CaptionBar
constexpr uint32_t kPromptButtons = 0x821E3690;     // four u32 button ids of prompt slots 0..3
constexpr uint32_t kOnlineModeStatus = 0x8346B23C;  // 0 while running, 2 once the screens ended
constexpr uint32_t kFixedText = 0x822A761C;         // text of message ids 2778 and above
constexpr uint32_t kTextSource = 0x82E28310;        // static text source of the message box
constexpr uint32_t kFirstFixedTextId = 2778;
constexpr uint32_t kPeerTableRecord = 0x83C118A0;  // NetPeer table
constexpr uint32_t kLobbyScene = 0x83C29A58;       // lobby scene record, +0x74 end request
constexpr uint32_t kLobbyActors = 0x834721F0;      // 17 records of 1,696 bytes, id at +1588
constexpr uint32_t kLobbyActorCount = 17;
constexpr uint32_t kLobbyActorSize = 1696;
constexpr uint32_t kLobbyActorId = 1588;
constexpr uint32_t kLobbyMarkers = 0x8349DEF8;      // 30-byte marker records, bits at +4
constexpr uint32_t kMarkerUserId = 0x821E3260;      // word: routine giving the local user id
constexpr uint32_t kSecondaryRunning = 0x833B8DE8;  // running byte of script fiber 4
constexpr uint32_t kSecondaryEntry = 0x824C1548;
constexpr uint32_t kSecondarySlot = 4;
constexpr uint32_t kPerChildReset = 0x82564EF8;  // per-child routines applied through
constexpr uint32_t kPerChildLeave = 0x82564F18;  // their addresses
constexpr uint32_t kPerChildStep = 0x82564F38;
constexpr uint32_t kSaveData = 0x82E95C64;      // word: the player's SaveDataRecord
constexpr uint32_t kCodeProfiles = 0x82BE4B58;  // u8 per character code 0..24

// SessionBlock words the screens read (the block is at 0x83C136C8).
constexpr uint32_t kSessionStage = 1272;
constexpr uint32_t kSessionAnnouncedStage = 1276;
constexpr uint32_t kSessionDescription = 1304;
constexpr uint32_t kSessionMemberList = 1354;

// The local player's lobby profile.
constexpr uint32_t kLobbyProfileSize = 94;
constexpr uint32_t kMaxPlayMinutes = 599999;
constexpr uint32_t kMaxProfileCount = 999;
constexpr uint32_t kPhaseSharingProfile = 10;  // the online phase in which it is sent

// ---- screen and widget object ----
// Interface-table slots (word index into the table at +0).
enum ScreenSlot : uint32_t {
  kSlotFocusGained = 8,
  kSlotFocusLost = 9,
  kSlotTakesPart = 10,
  kSlotSetActive = 11,
  kSlotPromptTable = 12,
  kSlotPassOn = 14,
  kSlotAfterPrompts = 20,
  kSlotStatsLeave = 24,
};

// A button prompt offered by an object: shown when the condition routine is
// 0 or answers non-zero.
struct PromptEntry {
  be<uint32_t> condition;  // +0 guest routine (no arguments), 0 = always
  be<uint32_t> button;     // +4 button id
  be<uint32_t> text;       // +8 text id
};
static_assert(sizeof(PromptEntry) == 12);

struct PromptSlot {
  be<uint32_t> object;  // +0 the object offering the prompt, 0 = empty
  be<uint32_t> entry;   // +4 its PromptEntry
};
static_assert(sizeof(PromptSlot) == 8);

struct PromptTextSource {
  be<uint32_t> table;    // +0 interface table
  be<uint32_t> text_id;  // +4
};
static_assert(sizeof(PromptTextSource) == 8);

struct PromptList {
  be<uint32_t> table;       // +0 interface table
  be<uint32_t> sources[2];  // +4 addresses of PromptTextSource records
  be<uint32_t> count;       // +12
};
static_assert(sizeof(PromptList) == 16);

struct OnlineScreen {
  be<uint32_t> table;  // +0 interface table
  be<uint32_t> owner;  // +4 0 for a screen
  uint8_t pad8[24];
  uint8_t focused;      // +32
  uint8_t widget_flag;  // +33
  uint8_t pad34[2];
  be<uint32_t> back;            // +36 screen: return target; widget: help text id or focus target
  be<uint32_t> focus;           // +40 screen: focused child; widget: help text id
  be<uint32_t> children;        // +44 array of child addresses
  be<uint32_t> child_count;     // +48
  be<int32_t> input_lock;       // +52 -1 after enter, 8 after leave, counted down
  be<uint32_t> word56;          // +56 4 after the per-frame step
  PromptSlot slots[4];          // +60
  PromptTextSource sources[4];  // +92
  PromptList list_a;            // +124
  PromptList list_b;            // +140
};
static_assert(offsetof(OnlineScreen, focused) == 32);
static_assert(offsetof(OnlineScreen, back) == 36);
static_assert(offsetof(OnlineScreen, children) == 44);
static_assert(offsetof(OnlineScreen, input_lock) == 52);
static_assert(offsetof(OnlineScreen, slots) == 60);
static_assert(offsetof(OnlineScreen, sources) == 92);
static_assert(offsetof(OnlineScreen, list_a) == 124);
static_assert(offsetof(OnlineScreen, list_b) == 140);
static_assert(sizeof(OnlineScreen) == 156);  // screens' own fields follow

inline OnlineScreen& screen(uint8_t* base, uint32_t address) {
  return guest::at<OnlineScreen>(base, address);
}

// ---- online screen stack ----
enum : uint32_t { kNoTransition = 0, kForwardTransition = 1, kBackTransition = 2 };

// The online screen manager (also called the screen stack by older code).
struct OnlineScreenManager {
  be<uint32_t> current;       // +0
  be<uint32_t> pending_next;  // +4
  be<uint32_t> pending_kind;  // +8
  be<uint32_t> pad_index;     // +12 active online user's pad, 4 and above: 254
};
static_assert(sizeof(OnlineScreenManager) == 16);
using ScreenStack = OnlineScreenManager;
static_assert(kScreenStack + offsetof(OnlineScreenManager, pad_index) == kActivePadIndex);

inline OnlineScreenManager& screen_stack(uint8_t* base) {
  return guest::at<OnlineScreenManager>(base, kScreenStack);
}
inline OnlineScreenManager& online_screen_manager(uint8_t* base) { return screen_stack(base); }

// ---- caption bar ----
enum : uint32_t { kCaptionTextBit = 0, kCaptionPromptsBit = 2 };

struct CaptionBar {
  uint8_t pad0[16];
  be<uint32_t> text_id;  // +16 2778 and above: empty
  be<uint32_t> list_a;   // +20 PromptList or 0
  be<uint32_t> list_b;   // +24
  be<uint32_t> changed;  // +28 bit 0 text, bit 2 prompts
};
static_assert(sizeof(CaptionBar) == 32);

inline CaptionBar& caption_bar(uint8_t* base) { return guest::at<CaptionBar>(base, kCaptionBar); }

// ---- pad state ----
struct PadState {
  uint8_t pad0[8];
  be<uint32_t> pressed;  // +8 bits newly pressed this frame
  uint8_t pad12[4];
  be<uint32_t> held;  // +16 further input bits
  uint8_t pad20[24];
};
static_assert(sizeof(PadState) == 44);

// The pad state of the active online user (pad 254 when the index is 4 or more).
inline uint32_t active_pad_address(const uint8_t* base) {
  const uint32_t index = guest::load_u32(base, kActivePadIndex);
  return kPadStates + static_cast<uint32_t>(sizeof(PadState)) * (index < 4 ? index : 254);
}

// One pad test of the online screens: r3 = 1 when any bit of `mask` is among
// the active user's newly pressed bits.
struct PadTestRow {
  uint32_t mask = 0;
};
void pad_test(PPCContext& ctx, uint8_t* base, const PadTestRow& row);

// The prompt table of one screen class: r4 = address of the count word, which
// gets the row's count; r3 = the row's table (an array of PromptEntry
// addresses in the image).
struct PromptTableRow {
  uint32_t table = 0;
  uint32_t count = 0;
};
void prompt_table(PPCContext& ctx, uint8_t* base, const PromptTableRow& row);

// The input-ready test of one screen class: r3 = screen; r3 = 1 while its
// input lock (+52) is 0, or during the lock when the one forward transition
// to the row's next screen is pending; else 0.
struct InputReadyRow {
  uint32_t next = 0;
};
void input_ready(PPCContext& ctx, uint8_t* base, const InputReadyRow& row);

// The common enter step written out (as the lobby screen does it): input
// lock -1, the per-child reset on every child, the focus lost by the focused
// child and given to it again (or to the screen without one), the screen
// active, both prompt lists empty.
void common_enter_inline(PPCContext& ctx, uint8_t* base, uint32_t screen_address);

// ---- online mode ----
// End of the online mode: the accepted invitation cleared, status 2, and the
// secondary script fiber started unless it runs.
void end_online_mode(PPCContext& ctx, uint8_t* base);
// The local player's lobby marker brought in line with the session's member
// list; the lobby is refreshed when it changes.
void update_local_marker(PPCContext& ctx, uint8_t* base);
// One frame of the online task after its set-up: the yield, the screen stack
// and the marker.
void online_task_frame(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::online
