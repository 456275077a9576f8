// The vacation menu's hand-over of received items (states 0x201-0x204): each
// item waiting for the current girl is taken from a pending list, its model
// is requested and previewed, a line names who gave it and it joins her item
// list; a full list asks whether to make room in the inventory screen. The
// run ends with a closing message, or straight in the main menu when it
// found nothing. Also the giver-and-item line of the menu's present loop.
// Main thread only, inside the vacation screen's script fiber.
#include <array>

#include "core/items/items.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "ui/window_manager/ui_text.h"
#include "vacation/vacation_menus/girl_profile.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/vacation_menu_services.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::load_u32;
using guest::load_u8;
using guest::r32;
using guest::sign_extend;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

enum : uint32_t {
  kNextItem = 0x201,
  kAnnouncement = 0x202,
  kMakeRoom = 0x203,
  kInventoryOpen = 0x204,
};

constexpr uint32_t kOwnList = 9;  // giver of an item from the girl's own pending list
constexpr uint32_t kVariants = 0x82E71BE4;
constexpr uint32_t kDefaultVariant = 1;
constexpr uint32_t kFullList = 48;
constexpr uint32_t kNoAsset = 0xFFFF;
constexpr int32_t kGiverMessage = 953, kFullListMessage = 954;

constexpr uint32_t kPreviewAsset = 0x839715EC, kPreviewWord = 0x839715B8;
constexpr uint32_t kPreviewFrames = 0x83971630;
constexpr uint32_t kPreviewByteA = 0x83971374, kPreviewByteB = 0x83971375;
constexpr uint32_t kFadeFrames = 30;

constexpr uint32_t kLineRect = 0x82E54008 + offsetof(VacationVisitState, preview_rect);
constexpr uint32_t kRectX = 0x823EBD40, kRectY = 0x823EBD3C, kRectSize = 0x8206434C;

constexpr uint32_t kDialogueWindow = 0x833BC450;
constexpr uint32_t kWindowOpenFrames = 8;
constexpr uint32_t kFirstWaitFrames = 90;
constexpr uint32_t kIdleCallback = 0x826E4450, kModelCallback = 0x826E44A0;
constexpr uint32_t kStopSoundOffset = 0x8, kStopRelease = 3;

constexpr uint32_t kPresentFormat = 0x823E7874;
constexpr uint32_t kPresentSound = 51, kPresentSoundOffset = 0xC8;

void set_preview(uint8_t* base, uint16_t asset, uint8_t a, uint8_t b) {
  store_u16(base, kPreviewAsset, asset);
  store_u32(base, kPreviewWord, 0);
  store_u32(base, kPreviewFrames, kFadeFrames);
  store_u8(base, kPreviewByteA, a);
  store_u8(base, kPreviewByteB, b);
}
void reset_preview(uint8_t* base, const VacationScreenRecord& r) {
  set_preview(base, r.item_asset, 0xFF, 0);
}

// The closing message (return state 0x101) with the run's closing sound.
void close_run(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = record;
  sub_826DD520(ctx, base);
  play_activity_sound(ctx, base, true);
}

void set_line_rect(uint8_t* base) {
  store_u32(base, kLineRect, load_u32(base, kRectX));
  store_u32(base, kLineRect + 4, load_u32(base, kRectY));
  store_u32(base, kLineRect + 8, load_u32(base, kRectSize));
  store_u32(base, kLineRect + 12, load_u32(base, kRectSize));
}

uint32_t item_count(PPCContext& ctx, uint8_t* base) {
  sub_826CC1C8(ctx, base);
  return r32(ctx.r3);
}

// Adds the current item to the girl's list, its model asset as the use value
// and its giver as the use kind.
void add_current_item(PPCContext& ctx, uint8_t* base, const VacationScreenRecord& r) {
  ctx.r3 = r.item_id.get();
  ctx.r4 = r.item_asset.get();
  ctx.r5 = r.giver;
  sub_826CB8B0(ctx, base);
}

void next_item(PPCContext& ctx, uint8_t* base, uint32_t record) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t request = frame.local(0x50);
  ctx.r3 = request;
  sub_826BA6D0(ctx, base);
  if (r32(ctx.r3) == 0) {
    if (menu_record(base, record).handed_over == 0) {
      enter_menu_state(ctx, base, record, kMenuMainMenu, 1);
      return;
    }
    close_run(ctx, base, record);
    const VacationScreenRecord& r = menu_record(base, record);
    if (r.previous_state.get() != kInventoryOpen) reset_preview(base, r);
    return;
  }
  const uint16_t item = guest::load_u16(base, request);
  const uint8_t giver = load_u8(base, request + 4);
  {
    VacationScreenRecord& r = menu_record(base, record);
    r.giver = giver;
    r.text_loop_to_201 = 0;
    r.item_id = item;
    r.previous_asset = r.item_asset.get();
  }
  uint32_t variant = kDefaultVariant;
  if (giver < kGirlCount) {
    variant = load_u32(base, kVariants + 4 * giver);
  } else {
    ctx.r3 = item;
    sub_82504E38(ctx, base);
    if (r32(ctx.r3) != 0)
      variant =
          load_u32(base, kVariants + 4 * draw_below(ctx, base, frame.local(0x58), kGirlCount));
  }
  ctx.r3 = item;
  ctx.r4 = variant;
  sub_82504D28(ctx, base);
  {
    VacationScreenRecord& r = menu_record(base, record);
    r.item_asset = static_cast<uint16_t>(ctx.r3);
    r.asset_slot = r.asset_slot == 0 ? 1 : 0;
  }
  set_sequence_state(ctx, base, 0);
  menu_record(base, record).return_state = kAnnouncement;
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  s.keep_window = 1;
  if (menu_slot_of_day(base) == 3) {
    const VacationScreenRecord& r = menu_record(base, record);
    ctx.r3 = r.item_asset.get();
    ctx.r4 = r.asset_slot;
    ctx.r5 = 0;
    sub_8259E390(ctx, base);
    add_sequence_wait(base, kModelCallback, record + offsetof(VacationScreenRecord, item_asset));
  }
  add_sequence_wait(base, kIdleCallback, 0);
  if (menu_record(base, record).handed_over == 0) {
    const uint32_t release = frame.local(0x5C);
    store_u32(base, release, kStopRelease);
    ctx.r3 = screens::kSoundManager(base).get();
    ctx.r4 = 0;
    ctx.r5 = load_u32(base, screens::kMenuSoundTable(base).get() + kStopSoundOffset);
    ctx.r6 = sign_extend(-2);
    ctx.r7 = sign_extend(-1);
    ctx.r8 = sign_extend(-2);
    ctx.r9 = release;
    sub_82667B00(ctx, base);
    play_activity_sound(ctx, base, false);
    screens::ScreenStateEntry& e = screens::screen_state_entry(base, 0);
    e.frames = 0;
    e.minimum_frames = kFirstWaitFrames;
    const uint32_t window = load_u32(base, kDialogueWindow);
    if (window != ui::kWindowOpening && window != ui::kWindowOpen) {
      ctx.r3 = kWindowOpenFrames;
      ctx.r4 = 0;
      sub_824D9A08(ctx, base);
    }
  }
  VacationScreenRecord& r = menu_record(base, record);
  r.handed_over = static_cast<uint8_t>(r.handed_over + 1);
}

void announcement(PPCContext& ctx, uint8_t* base, uint32_t record) {
  clear_dialogue_stack(base);
  const auto style = static_cast<uint8_t>(load_u8(base, kMenuLineStyle));
  const uint32_t language = ui_text::language_column(base, ui_text::kCurrentLanguage);
  format_into_buffer(ctx, base, ui_text::localized_text(base, kGiverMessage, language),
                     girl_name(base, menu_record(base, record).giver));
  fill_menu_line(base, kMenuTextBuffer, style);
  push_line(ctx, base, kMenuLine);
  uint32_t next = kNextItem;
  uint8_t wait_mode = 0;
  if (item_count(ctx, base) < kFullList) {
    add_current_item(ctx, base, menu_record(base, record));
  } else {
    fill_menu_line(base, ui_text::localized_text(base, kFullListMessage, language), style);
    push_line(ctx, base, kMenuLine);
    next = kMakeRoom;
    wait_mode = 1;
  }
  menu_record(base, record).return_state = next;
  set_sequence_state(ctx, base, 1);
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  s.wait_mode = wait_mode;
  s.keep_window = 1;
  set_line_rect(base);
  const VacationScreenRecord& r = menu_record(base, record);
  if (r.previous_asset.get() != kNoAsset) {
    ctx.r3 = r.previous_asset.get();
    ctx.r4 = r.item_asset.get();
    ctx.r5 = kFadeFrames;
    sub_826BC750(ctx, base);
  } else {
    set_preview(base, r.item_asset, 0, 0xFF);
  }
}

void make_room(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = kMenuPad;
  ctx.r4 = 1;
  ctx.r5 = 1;
  sub_8259CA88(ctx, base);
  const auto answer = static_cast<int32_t>(r32(ctx.r3));
  if (answer == -1) return;
  if (answer == 1) {
    enter_menu_state(ctx, base, record, kInventoryOpen, 0);
    return;
  }
  close_run(ctx, base, record);
  reset_preview(base, menu_record(base, record));
}

void inventory_open(PPCContext& ctx, uint8_t* base, uint32_t record) {
  ctx.r3 = 1;
  sub_826E5928(ctx, base);
  if (r32(ctx.r3) != 1) return;
  set_line_rect(base);
  reset_dialogue_mode(ctx, base);
  if (item_count(ctx, base) < kFullList) {
    add_current_item(ctx, base, menu_record(base, record));
    enter_menu_state(ctx, base, record, kNextItem, 0);
  } else {
    close_run(ctx, base, record);
  }
}

using Step = void (*)(PPCContext&, uint8_t*, uint32_t record);
constexpr std::array<Step, 4> kSteps = {next_item, announcement, make_room, inventory_open};

}  // namespace

// Received-items handler: r3 = VacationScreenRecord, r4 = MenuInputUser. One
// frame of the hand-over state 0x201-0x204; any other state does nothing.
PPC_FUNC_IMPL(__imp__sub_826DF1F0) {
  const uint32_t record = r32(ctx.r3);
  const uint32_t k = menu_record(base, record).state.get() - kNextItem;
  if (k < kSteps.size()) kSteps[k](ctx, base, record);
}

// Present line: r3 = DialogueLineRecord to fill, r4 = present record {u16
// item +0, u8 giver +4}. The line reads "giver, item" in the message buffer
// with voice 51 and no speaker; the choice sound plays.
PPC_FUNC_IMPL(__imp__sub_826DFDA0) {
  const uint32_t line = r32(ctx.r3), present = r32(ctx.r4);
  const uint32_t item = guest::load_u16(base, present);
  uint32_t item_name = ui_text::kEmptyText;
  if (item < kItemIds) {
    ctx.r3 = item;
    sub_825035F0(ctx, base);
    item_name = r32(ctx.r3);
  }
  ctx.r3 = kMenuTextBuffer;
  ctx.r4 = kPresentFormat;
  ctx.r5 = girl_name(base, load_u8(base, present + 4));
  ctx.r6 = item_name;
  sub_82781950(ctx, base);
  store_u32(base, line, kMenuTextBuffer);
  store_u32(base, line + 4, kPresentSound);
  store_u8(base, line + 8, kPlainLineStyle);
  menu_sound(ctx, base, kPresentSoundOffset);
}
