// The search criteria screen: its enter routine takes the saved criteria into
// the online criteria record (a stale language replaced by the console's, an
// unavailable kind code moved on to the next available one), copies them
// into the screen and opens the settings list on that copy; its leave routine
// closes the screen's windows.
#include "online/lobby_screens/lobby_settings.h"
#include "online/lobby_screens/online_screen.h"
#include "velra_pch.h"

using namespace velra::game::online;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;

namespace {

constexpr uint32_t kScreenCriteria = 156;  // three words: kind, language, flag A
constexpr uint32_t kFocusBytePointer = 0x83984124;
constexpr uint32_t kInputStack = 0x833BB310;
constexpr uint32_t kInputStackDepth = 0x82C0A128;
constexpr uint32_t kCriteriaCursor = 0x82E2985C;  // byte +36 of the object at 0x82E29838
constexpr uint32_t kSettingsList = 0x833BB630;
constexpr uint32_t kSettingsListSource = 0x60;
constexpr uint32_t kCriteriaWindowSlot = 31;
constexpr uint32_t kHelpWindowSlot = 24;
constexpr uint32_t kKindCodes = kHighestKind + 1;

void open_window(PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t frames) {
  ctx.r3 = slot;
  ctx.r4 = frames;
  ctx.r5 = 0;
  sub_824C4258(ctx, base);
}

}  // namespace

// Enter: r3 = screen.
PPC_FUNC_IMPL(__imp__sub_8255EE78) {
  const uint32_t screen = r32(ctx.r3);
  guest::Frame frame(ctx, base, 112);
  sub_8255BC18(ctx, base);

  const uint32_t save = load_u32(base, kSaveData);
  store_u32(base, kSearchCriteria, load_u8(base, save + kSavedCriteriaKind) >> 2);
  const uint32_t language = load_u8(base, save + kSavedCriteriaLanguage) >> 4;
  store_u32(base, kSearchCriteria + 4, language);
  store_u32(base, kSearchCriteria + 8, load_u8(base, save + kSavedCriteriaFlag));

  if (language != 0) {
    sub_82410800(ctx, base);
    const uint32_t console = r32(ctx.r3);
    if (language != console) {
      ctx.r3 = kSearchCriteria;
      ctx.r4 = console;
      sub_82559830(ctx, base);
    }
  }

  // The next available kind code from the current one on, wrapping after 39.
  // One pass over the 40 codes: when none is available the code stays.
  ctx.r3 = kSearchCriteria;
  sub_824C75D0(ctx, base);
  uint32_t kind = r32(ctx.r3);
  bool found = false;
  for (uint32_t tries = 0; tries < kKindCodes; ++tries) {
    ctx.r3 = kind;
    sub_825597D0(ctx, base);
    if (r32(ctx.r3) != 0) {
      found = true;
      break;
    }
    kind = kind < kHighestKind ? kind + 1 : 0;
  }
  if (found) {
    ctx.r3 = kSearchCriteria;
    ctx.r4 = kind;
    sub_82559A88(ctx, base);
  }

  for (uint32_t i = 0; i < 3; ++i)
    store_u32(base, screen + kScreenCriteria + 4 * i, load_u32(base, kSearchCriteria + 4 * i));

  open_window(ctx, base, kCriteriaWindowSlot, 8);
  open_window(ctx, base, kHelpWindowSlot, 30);

  store_u32(base, kFocusBytePointer, kCriteriaCursor);
  store_u32(base, kInputStack + 4 * load_u32(base, kInputStackDepth), kCriteriaCursor);

  ctx.r3 = kSettingsList;
  ctx.r4 = screen + kScreenCriteria;
  sub_824CD2C8(ctx, base);
  store_u32(base, kSettingsList + kSettingsListSource, screen + kScreenCriteria);
  guest::fill_guest(base, kSettingsList + 0x66, 0, 3);
}

// Leave: r3 = screen. The common leave step, then the criteria window closes
// over 8 frames and the help window over 30 while it is opening or open.
PPC_FUNC_IMPL(__imp__sub_8255F060) {
  guest::Frame frame(ctx, base, 96);
  sub_8255C608(ctx, base);
  ctx.r3 = kCriteriaWindowSlot;
  ctx.r4 = 8;
  sub_824C42E0(ctx, base);
  sub_824C7900(ctx, base);
}
