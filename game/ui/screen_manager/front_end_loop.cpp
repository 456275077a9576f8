// The front end's script fiber: its normal and online starts, which set up or
// resume the screen manager, and the loop that updates the menu input users
// and the manager once per frame.
#include "ui/screen_manager/front_end_loop.h"

#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

namespace velra::game::screens {
namespace {

using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kOnlineSessionObject = 0x82E27BD8;
constexpr uint32_t kOnlineStartWord = 7320;
constexpr Global<uint8_t> kMenuResult{0x833B7450};
constexpr Global<be<uint32_t>> kGameMode{0x833B84C8};
constexpr Global<uint8_t> kResumeOnMenu{0x833B851E};
constexpr Global<be<uint32_t>> kBusy{0x832BD5DC};
constexpr uint32_t kSlotInput = 0x83426228;
constexpr uint32_t kSlotActive = 0x83426238;
constexpr uint32_t kLayoutWord = 0x82B83C04;
constexpr uint32_t kAssetBase = 0x833B87C8;
constexpr uint32_t kAssetBookkeeping[] = {0x833BDEA0, 0x833BDE98, 0x833BDE9C};
constexpr uint32_t kMenuSelection = 0x834BCF10;
constexpr uint32_t kMenuItems = 0x834BCF24;
constexpr uint32_t kMenuItemCount = 0x834BCF28;
constexpr uint32_t kMenuItemSize = 28;
constexpr uint32_t kOnlineRedirect = 32;
constexpr int32_t kOnlineHistoryMode = 4;
constexpr uint32_t kResumeScreen = 4;
constexpr uint32_t kOnlineGameMode = 5;

// The status of an input index: 0 for none, else the status byte of its
// input record (index 5 names the input held in a word of its own).
uint8_t input_status(const uint8_t* base, uint32_t input) {
  if (input == kNoInput) return 0;
  if (input == 5) input = load_u32(base, kIndirectInput.address);
  return guest::load_u8(base, kInputRecords + kInputRecordSize * input + kInputStatus);
}

// The fresh set-up of the manager on screen 0 with the nine-screen table,
// the overlay, the redirect routine and an empty history, then its start;
// the companion word is cleared before the start or after it.
void fresh_setup(PPCContext& ctx, uint8_t* base, bool clear_companion_first) {
  ScreenManager& m = manager(base);
  m.current = 0;
  m.table = kScreenTable;
  m.screen_count = kScreenCount;
  m.redirect = kRedirectRoutine;
  m.overlay = kOverlayEntry;
  m.resumed = 0;
  m.depth = 0;
  for (uint8_t& h : m.history) h = kNoScreen;
  if (clear_companion_first) kOnlineCompanion(base) = 0;
  ctx.r3 = kScreenManager;
  ctx.r4 = 0;
  ctx.r5 = kEmptyRoutine;
  sub_825A0D88(ctx, base);
  if (!clear_companion_first) kOnlineCompanion(base) = 0;
}

void resume_on(PPCContext& ctx, uint8_t* base, uint32_t screen) {
  ctx.r3 = screen;
  sub_825A0D00(ctx, base);
}

// Refreshes the input users and opens UI window slot 0.
void finish_start(PPCContext& ctx, uint8_t* base) {
  sub_825A1A18(ctx, base);
  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
}

// The front-end menu's initial selection: the position, among the items that
// are shown, of the first item of kind 3; 0 when there is none.
int32_t online_menu_selection(const uint8_t* base) {
  const auto count = static_cast<int32_t>(load_u32(base, kMenuItemCount));
  const uint32_t items = load_u32(base, kMenuItems);
  int32_t shown = -1;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t item = items + kMenuItemSize * static_cast<uint32_t>(i);
    if (load_u32(base, item + 24) != 0) ++shown;
    if (load_u32(base, item) == 3) return shown;
  }
  return 0;
}

}  // namespace

void front_end_frame(PPCContext& ctx, uint8_t* base) {
  if (kOnlineFlag(base).get() == 0) {
    ctx.r3 = 0;
    sub_825A1AA0(ctx, base);
  }
  sub_825A0FD8(ctx, base);
}

}  // namespace velra::game::screens

using namespace velra::game::screens;

// Entry of the front end's script fiber: the online start when the session
// object asks for it, else the normal start; then, every frame, the input
// users (not while the online screens run) and the screen manager, and a
// one-frame wait. Never returns.
PPC_FUNC_IMPL(__imp__sub_825A2560) {
  const uint32_t session = load_u32(base, kOnlineSessionObject);
  if (guest::load_u64(base, session + kOnlineStartWord) != 0) {
    sub_825A30B8(ctx, base);
  } else {
    sub_825A2E68(ctx, base);
  }
  for (;;) {
    front_end_frame(ctx, base);
    wait_frame(ctx, base);
  }
}

// Normal start: remembers the first active player's input, waits while the
// busy word is set, resets motion and asset streaming, then resumes the
// manager on screen 4 (online in game mode 5, or when the follow-up byte asks
// for it), on screen 0 (online in another mode, leaving the online screens),
// or sets it up fresh; last the input users and UI window slot 0.
PPC_FUNC_IMPL(__imp__sub_825A2E68) {
  kMenuResult(base) = 0;
  uint32_t first_input = 0;
  for (uint32_t slot = 0; slot < 4; ++slot) {
    const uint32_t input = load_u32(base, kSlotInput + 4 * slot);
    if (load_u32(base, kSlotActive + 4 * slot) != 0 && input < 4) {
      first_input = input;
      break;
    }
  }
  kFirstPlayerInput(base) = first_input;
  while (kBusy(base).get() != 0) wait_frame(ctx, base);

  kMenuResult(base) = 0;
  sub_82511C28(ctx, base);
  store_u32(base, kLayoutWord, 0xFFFFFFFFu);
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_8266CA00(ctx, base);
  ctx.r3 = 0;
  sub_8266D330(ctx, base);
  store_u32(base, kAssetBookkeeping[0], load_u32(base, kAssetBase));
  store_u32(base, kAssetBookkeeping[1], 0);
  store_u32(base, kAssetBookkeeping[2], 0);

  bool fresh = false;
  if (kOnlineFlag(base).get() != 0) {
    if (kGameMode(base).get() == kOnlineGameMode) {
      kOnlineCompanion(base) = kOnlineCompanion(base).get() == 1 ? 2 : 1;
      resume_on(ctx, base, kResumeScreen);
    } else {
      kOnlineFlag(base) = 0;
      kOnlineCompanion(base) = 0;
      resume_on(ctx, base, 0);
      finish_start(ctx, base);
      return;
    }
  } else if (kResumeOnMenu(base) != 0) {
    resume_on(ctx, base, kResumeScreen);
  } else {
    fresh = true;
  }

  {
    guest::Frame frame(ctx, base, 0x60);
    ctx.r3 = frame.local(0x50);
    sub_82995708(ctx, base);
  }
  if (fresh) fresh_setup(ctx, base, false);
  finish_start(ctx, base);
}

// Online start: closes the menu scene, waits a frame, unloads the 2D
// resources, sets the manager up fresh, chooses the menu's online item and
// asks for a change to screen 255 that redirects with 32 (history mode 4).
PPC_FUNC_IMPL(__imp__sub_825A30B8) {
  sub_8259AE90(ctx, base);
  wait_frame(ctx, base);
  sub_824DC040(ctx, base);
  fresh_setup(ctx, base, true);
  sub_825A1A18(ctx, base);
  store_u32(base, kMenuSelection, static_cast<uint32_t>(online_menu_selection(base)));
  ScreenManager& m = manager(base);
  m.redirect_argument = kOnlineRedirect;
  m.history_mode = kOnlineHistoryMode;
  ctx.r3 = kNoScreen;
  sub_825A15D8(ctx, base);
}

// Refreshes the four menu input users: each marked initialised with its
// player slot's input status, no directions held and its count at 0.
PPC_FUNC_IMPL(__imp__sub_825A1A18) {
  for (uint32_t k = 0; k < kMenuInputUserCount; ++k) {
    MenuInputUser& user = guest::at<MenuInputUser>(base, menu_input_user(k));
    user.initialised = 1;
    user.status = input_status(base, load_u32(base, kSlotInput + 4 * uint32_t{user.slot}));
    user.held = 0;
    user.frames = 0;
  }
}
