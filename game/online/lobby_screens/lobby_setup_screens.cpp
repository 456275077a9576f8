// The screens through which a player sets up a lobby or picks a found
// session: the lobby settings screen (settings dialog on a working copy of the
// stored settings, lobby name entry), the session list screen over the
// lobby's display list of found sessions, the session detail screen, a
// cancellable waiting screen, and the back actions and input-ready tests they
// share.
#include "core/game_flow/game_flow.h"
#include "online/lobby_screens/online_screen.h"
#include "online/network/network_root.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

// Lobby settings screen fields.
constexpr uint32_t kSettingsMenu = 156;  // settings menu object; its byte +36 is the cursor
constexpr uint32_t kMenuCursor = 36;
constexpr uint32_t kRequestBlock = 164;  // platform request block
constexpr uint32_t kWorkingCopy = 208;   // 56-byte LobbySettings
constexpr uint32_t kTextCheck = 264;     // TextCheck, 0 = none
constexpr uint32_t kStepRoutine = 268;
constexpr uint32_t kStepRan = 272;
constexpr uint32_t kSettingsSize = 56;
// Session list screen: the list cursor byte. Waiting screen: its bytes.
constexpr uint32_t kListCursor = 160;
constexpr uint32_t kMessageCleared = 164;
constexpr uint32_t kMessageShown = 165;

constexpr uint32_t kStoredSettings = 0x83C24A68;
constexpr uint32_t kSettingsDialogStep = 0x82560270;
// The lobby's display list of found sessions: 50 entries of 176 bytes and
// its count.
constexpr uint32_t kDisplayList = 0x83C22804;
constexpr uint32_t kDisplayCount = 0x83C24A64;
constexpr uint32_t kDisplayEntrySize = 176;
constexpr uint32_t kDisplayCapacity = 50;
constexpr uint32_t kSearchListInRoot = 304;

// The UI layer's focus byte, input stack, settings dialog, session list and
// detail window.
constexpr uint32_t kFocusByte = 0x83984124;
constexpr uint32_t kInputStack = 0x833BB310;
constexpr uint32_t kInputDepth = 0x82C0A128;
constexpr uint32_t kSettingsDialog = 0x833BB368;
constexpr uint32_t kDialogItemSource = 0x88;
constexpr uint32_t kOpenDialog = 0x833BB3F0;
constexpr uint32_t kListItemCount = 0x833BB400;
constexpr uint32_t kListItemSource = 0x833BB448;
constexpr uint32_t kDetailWindow = 0x82E238E4;
// DialogueStack fields the session list sets.
constexpr uint32_t kDialogueStack = 0x833BBB78;
constexpr uint32_t kDialogueMode = 2264;
constexpr uint32_t kDialogueWord2272 = 2272;
constexpr uint32_t kDialogueHalf2276 = 2276;
constexpr uint32_t kDialogueHalf2278 = 2278;
constexpr uint32_t kDialogueModeChange = 2292;
constexpr uint32_t kDialogueModeArgument = 2296;
constexpr uint32_t kListMode = 5;

// UI windows opened by the screens (slot, frames).
struct WindowOpen {
  uint32_t slot, frames;
};
constexpr WindowOpen kSettingsWindows[] = {{30, 8}, {24, 30}};
constexpr WindowOpen kListWindows[] = {{32, 8}};
constexpr WindowOpen kDetailWindows[] = {{33, 8}, {24, 30}};

// Sound-event table offsets and interface slots of these screens.
constexpr uint32_t kChosenSound = 448;
constexpr uint32_t kBackSound = 452;
enum : uint32_t { kSlotBackTarget = 28, kSlotEntryIndex = 29, kSlotEntryByte = 30 };

constexpr uint32_t kWaitingText = 1418;
constexpr uint32_t kMessageStyle = 20;

// Owner chains are a few links long; a walk stops after this many objects so
// that a cycle cannot hang it.
constexpr uint32_t kMaxChain = 32;

uint32_t call_slot(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t slot) {
  guest::call_virtual(ctx, base, object, slot);
  return guest::r32(ctx.r3);
}

template <size_t N>
void open_windows(PPCContext& ctx, uint8_t* base, const WindowOpen (&windows)[N]) {
  for (const WindowOpen& w : windows) {
    ctx.r3 = w.slot;
    ctx.r4 = w.frames;
    ctx.r5 = 0;
    sub_824C4258(ctx, base);
  }
}

// The UI's cursor byte: the focus-byte pointer and the input stack's top
// entry.
void focus_byte(uint8_t* base, uint32_t address) {
  guest::store_u32(base, kFocusByte, address);
  guest::store_u32(base, kInputStack + 4 * guest::load_u32(base, kInputDepth), address);
}

bool back_pressed(PPCContext& ctx, uint8_t* base) {
  sub_8255B348(ctx, base);
  return guest::r32(ctx.r3) != 0;
}

void back_transition(PPCContext& ctx, uint8_t* base, uint32_t s) {
  ctx.r3 = s;
  sub_8255AD40(ctx, base);
}

}  // namespace

void input_ready(PPCContext& ctx, uint8_t* base, const InputReadyRow& row) {
  const OnlineScreen& s = screen(base, guest::r32(ctx.r3));
  const ScreenStack& stack = screen_stack(base);
  ctx.r3 = s.input_lock == 0 ||
                   (stack.pending_kind == kForwardTransition && stack.pending_next == row.next)
               ? 1
               : 0;
}

}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Lobby settings screen enter: r3 = screen. The common enter; a forward entry
// starts at the settings dialog step (a back entry keeps its step); a held
// text check is destroyed and a platform request still pending is cancelled;
// the stored settings are loaded, checked and copied into the working copy;
// the screen's slot 29, its windows, the menu cursor as the UI's focus byte,
// and the settings dialog opened on the working copy (twice when none was
// open).
PPC_FUNC_IMPL(__imp__sub_8255FCD8) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_8255BC18(ctx, base);
  if (screen_stack(base).pending_kind == kForwardTransition)
    guest::store_u32(base, s + kStepRoutine, kSettingsDialogStep);
  if (guest::load_u32(base, s + kTextCheck) != 0) {
    ctx.r3 = s + kTextCheck;
    sub_8252BED8(ctx, base);
  }
  if (guest::load_u32(base, s + kRequestBlock) == kPending) {
    ctx.r3 = s + kRequestBlock;
    sub_82782820(ctx, base);
  }
  ctx.r3 = s;
  sub_8255FFB8(ctx, base);
  guest::copy_guest(base, s + kWorkingCopy, kStoredSettings, kSettingsSize);
  call_slot(ctx, base, s, kSlotEntryIndex);
  open_windows(ctx, base, kSettingsWindows);
  focus_byte(base, guest::load_u32(base, s + kSettingsMenu) + kMenuCursor);
  guest::store_u32(base, kSettingsDialog + kDialogItemSource, s + kWorkingCopy);
  const int opens = guest::load_u32(base, kOpenDialog) == 0 ? 2 : 1;
  for (int i = 0; i < opens; ++i) {
    ctx.r3 = kSettingsDialog;
    ctx.r4 = s + kWorkingCopy;
    sub_824CC0D0(ctx, base);
  }
}

// Lobby settings screen frame: r3 = screen. The menu input users, the shared
// online-phase step, and on a frame without a pending transition the
// screen's current step routine (+268), after which +272 is cleared.
PPC_FUNC_IMPL(__imp__sub_8255FED0) {
  const uint32_t s = guest::r32(ctx.r3);
  ctx.r3 = 0;
  sub_825A1AA0(ctx, base);
  ctx.r3 = s;
  sub_8255C6C8(ctx, base);
  if (screen_stack(base).pending_kind != kNoTransition) return;
  ctx.r3 = s;
  guest::call_indirect(ctx, base, guest::load_u32(base, s + kStepRoutine));
  guest::store_u8(base, s + kStepRan, 0);
}

// Lobby settings step under a message box: r3 = screen. Back gives the name
// entry again: the back sound, the message box shown again from its saved
// parameters, the name-entry step.
PPC_FUNC_IMPL(__imp__sub_82560678) {
  const uint32_t s = guest::r32(ctx.r3);
  if (!back_pressed(ctx, base)) return;
  flow::play_menu_sound(ctx, base, kBackSound);
  ctx.r3 = 0;
  sub_824D7528(ctx, base);
  ctx.r3 = s;
  sub_82560770(ctx, base);
}

// Menu item action: r3 = item. The item-chosen sound, then the name-entry
// step on the item's topmost owner.
PPC_FUNC_IMPL(__imp__sub_82560BD0) {
  uint32_t top = guest::r32(ctx.r3);
  flow::play_menu_sound(ctx, base, kChosenSound);
  for (uint32_t steps = 0; steps < kMaxChain && screen(base, top).owner != 0; ++steps)
    top = screen(base, top).owner;
  ctx.r3 = top;
  sub_82560770(ctx, base);
}

// Session list screen enter: r3 = screen. A forward entry puts the list
// cursor (+160) on the first session (a back entry keeps it); the display
// list is rebuilt from the found sessions; the common enter, its window, the
// cursor as the UI's focus byte, the UI list over the display list, and the
// dialogue stack put into list mode 5 unless it is in modes 3 to 6.
PPC_FUNC_IMPL(__imp__sub_8255F3C0) {
  const uint32_t s = guest::r32(ctx.r3);
  if (screen_stack(base).pending_kind == kForwardTransition)
    guest::store_u8(base, s + kListCursor, 0);
  ctx.r3 = network_root_address(base) + kSearchListInRoot;
  ctx.r4 = kDisplayList;
  sub_82526BC0(ctx, base);
  ctx.r3 = s;
  sub_8255BC18(ctx, base);
  open_windows(ctx, base, kListWindows);
  focus_byte(base, s + kListCursor);
  guest::store_u16(base, kListItemCount,
                   static_cast<uint16_t>(guest::load_u32(base, kDisplayCount)));
  guest::store_u32(base, kListItemSource, kDisplayList);

  const uint32_t mode = guest::load_u32(base, kDialogueStack + kDialogueMode);
  if (mode >= 3 && mode <= 6) return;
  guest::store_u32(base, kDialogueStack + kDialogueMode, kListMode);
  guest::store_u16(base, kDialogueStack + kDialogueHalf2276, 0);
  const uint32_t change = guest::load_u32(base, kDialogueStack + kDialogueModeChange);
  if (change != 0) {
    ctx.r3 = kDialogueStack + kDialogueMode;
    ctx.r4 = guest::load_u32(base, kDialogueStack + kDialogueModeArgument);
    guest::call_indirect(ctx, base, change);
  }
  guest::store_u16(base, kDialogueStack + kDialogueHalf2278, 0);
  guest::store_u32(base, kDialogueStack + kDialogueWord2272, 1);
}

// Session detail screen enter: r3 = screen. The common enter, its windows,
// and display entry i (the screen's slot 29) in the detail window with the
// low byte of its slot 30. An index at or above the display list's count
// shows nothing.
PPC_FUNC_IMPL(__imp__sub_8255F8F0) {
  const uint32_t s = guest::r32(ctx.r3);
  sub_8255BC18(ctx, base);
  open_windows(ctx, base, kDetailWindows);
  const uint32_t f = call_slot(ctx, base, s, kSlotEntryByte);
  const uint32_t i = call_slot(ctx, base, s, kSlotEntryIndex);
  const uint32_t count = std::min(guest::load_u32(base, kDisplayCount), kDisplayCapacity);
  if (i >= count) return;
  ctx.r3 = kDetailWindow;
  ctx.r4 = kDisplayList + kDisplayEntrySize * i;
  ctx.r5 = f & 0xFF;
  sub_824CEAF0(ctx, base);
}

// Back two screens: r3 = screen. The return target (+36) becomes the back
// target of the screen's back target (0 when either has none); the back
// transition and its sound. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8255FA50) {
  const uint32_t s = guest::r32(ctx.r3);
  uint32_t t = call_slot(ctx, base, s, kSlotBackTarget);
  if (t != 0) t = call_slot(ctx, base, t, kSlotBackTarget);
  screen(base, s).back = t;
  back_transition(ctx, base, s);
  flow::play_menu_sound(ctx, base, kBackSound);
  ctx.r3 = 1;
}

// Back action: r3 = screen. The back transition and its sound; r3 = 1.
PPC_FUNC_IMPL(__imp__sub_8255FBC0) {
  back_transition(ctx, base, guest::r32(ctx.r3));
  flow::play_menu_sound(ctx, base, kBackSound);
  ctx.r3 = 1;
}

// Waiting screen frame: r3 = screen. Shows message 1418 once (+165 set, +164
// cleared); back cancels the wait: the back sound, the pending online phase
// applied and the back transition.
PPC_FUNC_IMPL(__imp__sub_82560D98) {
  const uint32_t s = guest::r32(ctx.r3);
  if (guest::load_u8(base, s + kMessageShown) == 0) {
    ctx.r4 = kMessageStyle;
    ctx.r5 = kWaitingText;
    ctx.r7 = 0;
    sub_8255B5E8(ctx, base);
    guest::store_u8(base, s + kMessageShown, 1);
    guest::store_u8(base, s + kMessageCleared, 0);
  }
  if (!back_pressed(ctx, base)) return;
  flow::play_menu_sound(ctx, base, kBackSound);
  sub_8252B938(ctx, base);
  back_transition(ctx, base, s);
}
