// The online menu (0x82E28884) and its family: the entry that prepares the
// online mode when the player arrives from the rest of the game (pad and
// cast binding, item lists, the backdrop of 2D slot 18, presence, windows),
// the three menu items' states, and the family's leave completion.
#include "online/lobby_screens/backdrop_load.h"
#include "online/lobby_screens/online_screen.h"
#include "online/lobby_screens/session_list_screens.h"
#include "online/network/network_root.h"
#include "core/game_flow/game_flow.h"
#include "velra_pch.h"

namespace velra::game::online {
namespace {

constexpr uint32_t kMenuSelector = 0x83C24AC4;
constexpr uint32_t kSelectorFocus = kMenuSelector + 36;
constexpr uint32_t kTextEntry = 0x82E283F0;
constexpr uint32_t kLoadPending = 0x832BD5DC;  // non-zero while a save-data load runs
constexpr uint32_t kCastDefaults = 0x82BE4B74, kCastBytes = 0x834209EC, kCastByteCount = 9;
constexpr uint32_t kCharacters = 9;
constexpr uint32_t kConsoleCountry = 0x83C144F0;

// Pad and cast binding of the online user m.
constexpr uint32_t kBindingActive = 0x83426238;
constexpr uint32_t kBindingIndex = 0x83426248;
constexpr uint32_t kBindingOwner = 0x83426228;
constexpr uint32_t kPadHeld = 0x83420D14;  // word per pad
constexpr uint32_t kPadBound = 0x83426288;

// Presence contexts set for a signed-in user.
constexpr uint32_t kSignedInOnline = 2;
constexpr uint32_t kPresenceMode = 5, kPresenceModeValue = 7;
constexpr uint32_t kPresenceState = 0x8001;

// Windows and layouts of the menu.
constexpr uint32_t kLayoutRecord = 0x833BB258;
constexpr uint32_t kFocusTarget = 0x83984128;
constexpr uint32_t kMenuWindowSlot = 27, kMenuWindowFrames = 8, kTextWindowFrames = 30;
constexpr uint32_t kMenuLayout = 17;

// Screens of the family.
constexpr uint32_t kLobbyScreen = 0x82E2923C;
constexpr uint32_t kSessionStartScreen = 0x82E294B0;

constexpr uint32_t kPrivilegeUser = 254;  // the record of the online privilege
constexpr uint32_t kInviteBlock = 7320;
constexpr uint32_t kUserIndex = 7084;
constexpr uint32_t kPrivileges = 7140, kPrivilegeCount = 10, kPrivilegeSize = 12;

enum : uint32_t { kSlotItem = 19 };

uint32_t online_user(uint8_t* base) {
  const uint32_t u = guest::load_u32(base, network_root_address(base) + kUserIndex);
  return u < 4 ? u : kNoUser;
}

bool invite_held(uint8_t* base) {
  return guest::load_u64(base, network_root_address(base) + kInviteBlock) != 0;
}

// The first two items are open (3) when the online privilege record (254)
// was granted and its check succeeded; else they show state 1.
uint32_t item_state(uint8_t* base) {
  const uint32_t records = network_root_address(base) + kPrivileges;
  for (uint32_t i = 0; i < kPrivilegeCount; ++i) {
    const uint32_t r = records + kPrivilegeSize * i;
    if (guest::load_u32(base, r) != kPrivilegeUser) continue;
    if (guest::load_u32(base, r + 4) != 0 && guest::load_u32(base, r + 8) != 0) return 3;
  }
  return 1;
}

// The work of a first entry: the online user's save slot, the end of a
// running save-data load, the text entry emptied, the characters' item
// lists and the cast slots reset, the user's pad bound and made the online
// user, and the console's country kept. Only the four controllers have save
// slots: without a user (254) none is restarted, since its record would lie
// far past the slots.
void arrive(PPCContext& ctx, uint8_t* base, uint32_t u) {
  if (u < 4) {
    ctx.r3 = u;
    sub_82415CE0(ctx, base);
  }
  while (guest::load_u32(base, kLoadPending) != 0) flow::wait_one_frame(ctx, base, false);
  ctx.r3 = kTextEntry;
  ctx.r4 = 0;
  sub_82556260(ctx, base);
  guest::copy_guest(base, kCastBytes, kCastDefaults, kCastByteCount);
  for (uint32_t i = 0; i < kCharacters; ++i) {
    ctx.r3 = i;
    sub_825036D0(ctx, base);
  }
  sub_82509F40(ctx, base);
  if (u < 4) {
    guest::store_u32(base, kBindingActive, 1);
    guest::store_u32(base, kBindingIndex, u);
    guest::store_u32(base, kPadHeld + 4 * u, 0);
    guest::store_u32(base, kBindingOwner, u);
    guest::store_u32(base, kPadBound + 4 * u, 0);
  }
  guest::store_u32(base, kActivePadIndex, u);
  sub_8255A3C0(ctx, base);
  guest::store_u32(base, kConsoleCountry, guest::r32(ctx.r3) & 0xFF);
}

}  // namespace
}  // namespace velra::game::online

using namespace velra::game;
using namespace velra::game::online;

// Entry of the online menu r3. Opened from outside the online screens
// (request 1) it first prepares the online mode for the online user; every
// entry then reloads the backdrop (waiting frame by frame), sets the items'
// states while an invitation is held (else resets the screen), publishes
// the user's presence, waits for the secondary script fiber, and without an
// invitation opens the menu windows with the selector focused.
PPC_FUNC_IMPL(__imp__sub_8255C7F0) {
  const uint32_t s = guest::r32(ctx.r3);
  if (online_screen_manager(base).pending_kind == kForwardTransition)
    arrive(ctx, base, online_user(base));
  if (start_backdrop(ctx, base)) finish_backdrop(ctx, base);
  if (invite_held(base)) {
    ctx.r3 = kMenuSelector;
    sub_8255CE28(ctx, base);
  } else {
    ctx.r3 = s;
    sub_8255BC18(ctx, base);
  }
  const uint32_t u = online_user(base);
  ctx.r3 = u;
  sub_82781C00(ctx, base);
  if (guest::r32(ctx.r3) == kSignedInOnline) {
    ctx.r3 = u;
    ctx.r4 = kPresenceMode;
    ctx.r5 = kPresenceModeValue;
    sub_82781B48(ctx, base);
    ctx.r3 = u;
    ctx.r4 = kPresenceState;
    ctx.r5 = 0;
    sub_82781B48(ctx, base);
  }
  sub_8255B4B0(ctx, base);
  if (invite_held(base)) return;
  ctx.r3 = kTextWindowFrames;
  sub_824D6BC8(ctx, base);
  ctx.r3 = kMenuWindowSlot;
  ctx.r4 = kMenuWindowFrames;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
  ctx.r3 = kLayoutRecord;
  ctx.r4 = 0;
  sub_824CB2D8(ctx, base);
  guest::store_u32(base, kFocusTarget, kSelectorFocus);
}

// Item states of the menu selector r3: items 0 and 1 open (3) with the
// online privilege, else 1; item 2 always 3. A first entry runs the
// selector's item step (slot 19).
PPC_FUNC_IMPL(__imp__sub_8255CE28) {
  const uint32_t selector = guest::r32(ctx.r3);
  const uint32_t v = item_state(base);
  guest::store_u32(base, selector + 160, v);
  guest::store_u32(base, selector + 168, v);
  guest::store_u32(base, selector + 176, 3);
  if (online_screen_manager(base).pending_kind == kForwardTransition)
    guest::call_virtual(ctx, base, selector, kSlotItem);
}

// Leave completion of the online menu family, screen r3: the common
// completion (slot 21, the music fade); when the lobby or the session start
// screen is current, the text window reopens and layout 17 is set up.
PPC_FUNC_IMPL(__imp__sub_8255CCB8) {
  sub_8255C588(ctx, base);
  const uint32_t current = online_screen_manager(base).current;
  if (current != kLobbyScreen && current != kSessionStartScreen) return;
  ctx.r3 = kTextWindowFrames;
  sub_824D6BC8(ctx, base);
  ctx.r3 = kMenuLayout;
  sub_8255C220(ctx, base);
}

// r3 = 2.
PPC_FUNC_IMPL(__imp__sub_82560D7C) { ctx.r3 = 2; }
