// The vacation's inventory screen as a screen of the screen manager: its
// set-up, which remembers the current girl's outfit and opens the inventory,
// and its per-frame return, which waits for the inventory to close and then
// goes to the screen its choice asks for, starts the matching-outfit event
// of the girl and her partner, or goes back. With them two small screen
// routines: the dialogue close and the scene start. Reached through the
// screen table; main thread only.
#include "core/items/items.h"
#include "ui/screen_manager/screen_manager.h"
#include "vacation/vacation_records/location_screen.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::sign_extend;

constexpr uint32_t kRememberedOutfit = 0x83974DE4;
constexpr uint32_t kInputActive = screens::kMenuInputUsers + 1;
constexpr uint32_t kEventMode = 0x839757FC;  // MapScreenState +84
constexpr uint32_t kItemScreen = 22, kEventScreen = 7, kStorageScreen = 5;
constexpr uint8_t kOutfitEvent = 4, kGiftEvent = 5;
constexpr uint16_t kChooseItemCommand = 261, kGiftCommand = 265;
constexpr uint32_t kGiftItem = 695;
constexpr uint32_t kNoPartner = 254;
// Inventory record fields.
constexpr uint32_t kChosenCommand = 12, kCommands = 16, kChosenItem = 198, kCommandChosen = 261;
constexpr uint32_t kCommandSlots = (kChosenItem - kCommands) / 4;

screens::ScreenManager& manager_at(uint8_t* base, uint64_t r) {
  return guest::at<screens::ScreenManager>(base, r32(r));
}

int32_t slot_of_day(const uint8_t* base) {
  return records::game_state(const_cast<uint8_t*>(base)).time_slot % 4;
}

uint32_t worn_outfit(PPCContext& ctx, uint8_t* base, uint32_t girl) {
  ctx.r3 = girl;
  sub_82504A78(ctx, base);
  return r32(ctx.r3);
}

// A change of screen that keeps a history mode of 4.
void change_screen(PPCContext& ctx, uint8_t* base, screens::ScreenManager& m, uint32_t screen) {
  if (m.history_mode.get() != 4) m.history_mode = 0;
  ctx.r3 = screen;
  sub_825A15D8(ctx, base);
}

// The inventory's choice when it leads to another screen: an item chosen
// for command 261 opens screen 22, the gift item 695 for command 265 starts
// its event. True when the screen changes.
bool special_choice(PPCContext& ctx, uint8_t* base, screens::ScreenManager& m, uint32_t record) {
  if (load_u8(base, record + kCommandChosen) == 0) return false;
  const uint32_t index = load_u16(base, record + kChosenCommand);
  if (index >= kCommandSlots) return false;
  const uint16_t code = load_u16(base, record + kCommands + 4 * index + 2);
  const uint16_t item = load_u16(base, record + kChosenItem);
  if (code == kChooseItemCommand && item != items::kEmptyId) {
    change_screen(ctx, base, m, kItemScreen);
    return true;
  }
  if (code == kGiftCommand && item == kGiftItem) {
    guest::store_u8(base, kEventMode, kGiftEvent);
    change_screen(ctx, base, m, kEventScreen);
    return true;
  }
  return false;
}

}  // namespace

// Inventory set-up: r3 = ScreenManager. Remembers the current girl's worn
// outfit and opens the inventory screen; from the storage screen in the last
// slot of a day both of its option bytes are set. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DA938) {
  const screens::ScreenManager& m = manager_at(base, ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t options = frame.local(0x50);
  guest::store_u32(base, kRememberedOutfit, worn_outfit(ctx, base, items::current_girl(base)));
  guest::store_u8(base, options, 0);
  guest::store_u8(base, options + 1, 0);
  sub_826B6CF8(ctx, base);
  if (m.previous == kStorageScreen && slot_of_day(base) == 3) {
    guest::store_u8(base, options, 1);
    guest::store_u8(base, options + 1, 1);
  }
  ctx.r3 = 0;
  ctx.r4 = 0;
  ctx.r5 = options;
  sub_826E5330(ctx, base);
  ctx.r3 = 1;
}

// Inventory per-frame: r3 = ScreenManager, r4 = the inventory record. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DAA10) {
  sub_826DAB18(ctx, base);
  ctx.r3 = 1;
}

// Inventory return: r3 = ScreenManager, r4 = the inventory record. Once the
// inventory has closed: a special choice changes the screen; a newly worn
// outfit that the partner wears too starts the matching-outfit event once
// per girl and outfit; otherwise one screen back. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DAB18) {
  screens::ScreenManager& m = manager_at(base, ctx.r3);
  const uint32_t record = r32(ctx.r4);
  const int32_t phase = m.state.get();
  if (load_u8(base, kInputActive) == 0 || m.next == kItemScreen || phase == 2 || phase == 3) {
    ctx.r3 = 1;
    return;
  }
  ctx.r3 = 1;
  sub_826E5928(ctx, base);
  if (r32(ctx.r3) != 1 || special_choice(ctx, base, m, record)) {
    ctx.r3 = 1;
    return;
  }
  sub_826CA8B0(ctx, base);
  const uint32_t girl = r32(ctx.r3);
  const uint32_t outfit = worn_outfit(ctx, base, girl);
  sub_826CA900(ctx, base);
  const uint32_t partner = r32(ctx.r3);
  bool back = outfit == load_u32(base, kRememberedOutfit) || slot_of_day(base) == 3 ||
              partner == kNoPartner || m.previous == kStorageScreen ||
              worn_outfit(ctx, base, partner) != outfit;
  if (!back) {
    ctx.r3 = outfit;
    ctx.r4 = girl;
    sub_826CC7D8(ctx, base);
    back = r32(ctx.r3) != 0;
  }
  if (back) {
    ctx.r3 = 1;
    sub_825A1428(ctx, base);
    ctx.r3 = 1;
    return;
  }
  guest::store_u8(base, kEventMode, kOutfitEvent);
  change_screen(ctx, base, m, kEventScreen);
  ctx.r3 = 1;
  sub_8259FDD0(ctx, base);
  ctx.r3 = outfit;
  ctx.r4 = girl;
  sub_826CC838(ctx, base);
  ctx.r3 = 1;
}

// Dialogue close: r3 = ScreenManager. Closes the dialogue window over eight
// frames and sets the dialogue-window mode for the screen left. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DAA38) {
  const uint8_t left = manager_at(base, ctx.r3).previous;
  close_dialogue_window(ctx, base);
  ctx.r3 = 2;
  ctx.r4 = sign_extend(-1);
  ctx.r5 = left;
  sub_826CF340(ctx, base);
  ctx.r3 = 1;
}

// Scene start: r4 = the screen's data word, handed to the scene starter.
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DAAE8) {
  ctx.r3 = r32(ctx.r4);
  ctx.r4 = 0;
  sub_826E9F30(ctx, base);
  ctx.r3 = 1;
}
