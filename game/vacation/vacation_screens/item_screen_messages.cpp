// The item screen's confirmed commands and its message routines: carrying
// out a command once the player has confirmed it (record the item, discard
// it, hand it to another girl, or return it as the screen's choice), the
// message line with the state it leads to, the notice that an item belongs
// to another girl, and the switch of the scene behind the screen.
#include "core/items/items.h"
#include "ppc/records/game_state_block.h"
#include "vacation/vacation_screens/item_screen.h"
#include "vacation/vacation_screens/vacation_menu_services.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;
using namespace velra::game::vacation::item_screen;

namespace {

using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::store_u32;
using guest::store_u8;

constexpr uint32_t kPresentText = 0x823E7A28;
constexpr uint32_t kOwnerNotice = 0x82E5E6D0;
constexpr uint32_t kNoPresent = 793;  // present ids above this mean none
constexpr uint8_t kPresentReceived = records::kGiftFlag;

constexpr uint32_t kScreenManager = 0x834BCFE0;
constexpr uint32_t kCameraSlots = 0x839BC490;  // word: the eight 4,144-byte track slots
constexpr uint32_t kCameraSlot = 0x839BC4B8;   // word: the current slot
constexpr uint32_t kCameraSlotSize = 4144, kCameraSlotInUse = 3620, kCameraSlotCount = 8;
constexpr uint32_t kSceneMode = 0x83975798, kSceneTiming = 0x82E2DD24;
constexpr uint32_t kSceneIndex = 0x839757A0, kSceneGroup = 0x8397579D;
constexpr uint32_t kSceneTable = 0x82AB0230;
constexpr uint32_t kLocationScreen = 1, kStorageScreen = 5;

// Takes the selected item out of the current girl's list.
void remove_selected(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = record(base).selected.get();
  sub_826E5CB0(ctx, base);
}

// Hands the selected item to the girl chosen in the girl menu (+204): a
// girl other than the current one who has not had a present yet keeps it
// (when she holds none and the id is an item), and is marked as given one.
// The item leaves the current girl's list either way and the handover
// message is formatted.
void give_present(PPCContext& ctx, uint8_t* base, uint32_t id) {
  const uint32_t at = girl_entry(base, selected_slot(base));
  const uint32_t picture = load_u16(base, at + 6);
  const uint32_t target = record(base).girl_menu;
  if (target < items::kGirlCount && target != items::current_girl(base)) {
    records::GirlProfile& p = records::girl_profile(base, target);
    if ((p.flags & kPresentReceived) == 0) {
      if (id <= kNoPresent && p.word244.get() > kNoPresent) {
        p.word244 = static_cast<uint16_t>(id);
        p.word246 = static_cast<uint16_t>(is_picture(picture) ? picture : 0xFFFF);
      }
      p.flags = p.flags | kPresentReceived;
    }
  }
  remove_selected(ctx, base);
  const uint32_t choice = load_u8(base, kGirlMenuChoice);
  uint32_t index = 0;
  for (uint32_t k = 0; k < items::kGirlCount; ++k)
    if (load_u8(base, kGirlCodes + k) == choice) {
      index = k;
      break;
    }
  ctx.r3 = kGirlMenu;
  ctx.r4 = index;
  ctx.r5 = 2;
  sub_8259F188(ctx, base);
  const uint32_t name = item_name(ctx, base, id);
  format_message(ctx, base, kPresentText, name, girl_name(base, record(base).girl_menu));
  enter(ctx, base, 7);
  play(ctx, base, kSoundPresent);
}

void choose(PPCContext& ctx, uint8_t* base, uint32_t id) {
  enter(ctx, base, 21);
  record(base).chosen_id = static_cast<uint16_t>(id);
  play(ctx, base, kSoundDecide);
}

bool camera_slot_in_use(const uint8_t* base, uint32_t slot) {
  return load_u32(base, load_u32(base, kCameraSlots) + kCameraSlotSize * slot + kCameraSlotInUse) !=
         0;
}

}  // namespace

// Confirmed command: r3 = ItemScreenRecord (always 0x83DA3C70), r4 = the
// selected item id. Carries out the pending command +196 by its first bit
// of 0x0200 (record for the current girl), 0x0400 (discard), 0x0800 (give
// it to a girl in mode 1, choose it in mode 2) and 0x8000 (choose it), then
// shows the displayed item's picture again.
PPC_FUNC_IMPL(__imp__sub_826E9890) {
  const uint32_t id = r32(ctx.r4) & 0xFFFF;
  const uint32_t code = record(base).command_code.get();
  if (code & 0x0200) {
    enter(ctx, base, kBrowsing);
    ctx.r3 = id;
    ctx.r4 = 255;
    sub_826CBF30(ctx, base);
    remove_selected(ctx, base);
    play(ctx, base, kSoundUse);
  } else if (code & 0x0400) {
    enter(ctx, base, kBrowsing);
    remove_selected(ctx, base);
    play(ctx, base, kSoundDiscard);
  } else if (code & 0x0800) {
    const uint32_t m = record(base).mode;
    if (m == 1)
      give_present(ctx, base, id);
    else if (m == 2)
      choose(ctx, base, id);
    else
      enter(ctx, base, kBrowsing);
  } else if (code & 0x8000) {
    choose(ctx, base, id);
  }
  show_picture(base, load_u16(base, kShownItem));
  ctx.r3 = 0;
  ctx.r4 = kRecord;
  sub_826B8328(ctx, base);
}

// Message line: r3 = ItemScreenRecord, r4 = the state to enter when it
// closes, r5 = the wide text. States 18 and 20 wait for an answer.
PPC_FUNC_IMPL(__imp__sub_826E8510) {
  const uint32_t next = r32(ctx.r4);
  show_message(ctx, base, r32(ctx.r5), next, next == 18 || next == 20);
}

// Owner notice: r3 = ItemScreenRecord. When the selected item is reserved
// for another girl (kinds 10 to 19 name the girl kind - 10), tells the
// player whose it is on the dialogue window. Silent for the current girl's
// own items and when no girl is current.
PPC_FUNC_IMPL(__imp__sub_826E9DE0) {
  ctx.r3 = static_cast<uint8_t>(record(base).list_index);
  ctx.r4 = record(base).selected.get();
  sub_826E5B48(ctx, base);
  const uint32_t kind = r32(ctx.r3) & 0xFF;
  const uint32_t girl = items::current_girl(base);
  if (girl >= items::kGirlCount || kind < 10 || kind > 19 || kind == girl + 10) return;
  format_message(ctx, base, language_text(base, kOwnerNotice), girl_name(base, kind - 10));
  const uint32_t window = load_u32(base, kDialogueWindow);
  if (window != 1 && window != 2) {
    ctx.r3 = 0;
    sub_824D9420(ctx, base);
  }
  ctx.r3 = kMessageBuffer;
  sub_824D9788(ctx, base);
}

// Scene switch of the item screen: r3 = ItemScreenRecord, r4 = 1 to go back
// to the location's own scene, any other value to show the scene on camera
// track slot 6. The location screen (1) gets its scene and asset group
// back; over the storage screen (5) the camera slot saved on the way in is
// made current again when it is a slot in use.
PPC_FUNC_IMPL(__imp__sub_826E9F30) {
  const uint32_t direction = r32(ctx.r4);
  uint32_t screen = load_u8(base, kScreenManager);
  if (screen == 4) screen = load_u8(base, kScreenManager + 1);
  if (direction != 1) {
    if (screen == kStorageScreen) record(base).camera_slot = load_u32(base, kCameraSlot);
    ctx.r3 = 0;
    sub_826E48F8(ctx, base);
    return;
  }
  if (screen == kLocationScreen) {
    store_u32(base, kSceneMode, 1);
    store_u32(base, kSceneTiming, 1);
    if (camera_slot_in_use(base, 0)) store_u32(base, kCameraSlot, 0);
    ctx.r3 = load_u8(base, kSceneTable + 8 * load_u32(base, kSceneIndex));
    sub_82671588(ctx, base);
    if (static_cast<int32_t>(r32(ctx.r3)) != -1)
      store_u8(base, kSceneGroup, static_cast<uint8_t>(ctx.r3));
  } else if (screen == kStorageScreen) {
    const uint32_t saved = record(base).camera_slot.get();
    if (saved < kCameraSlotCount && camera_slot_in_use(base, saved))
      store_u32(base, kCameraSlot, saved);
  }
}
