// The shop's browsing, follow-up question and variant choice states, with the
// buy question and the notice lines of the special shop's goods. They run
// from the shop step once a frame and change the shop's state only through
// its state change and its message (or the pending state). All state lives in
// the VacationVisitState at 0x82E54008; main thread only.
#include "core/items/items.h"
#include "core/shops/shops.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/text_messages/dialogue.h"
#include "ui/window_manager/ui_text.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/shop_screen.h"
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

constexpr uint32_t kInput = screens::kMenuInputUsers;
constexpr uint32_t kListActive = 0x20;  // byte of the UiList
constexpr uint32_t kItemCount = 0x834A3AC6;
constexpr uint32_t kFullList = 48;
constexpr uint32_t kTimeSlotCounter = 0x83989EA7;
constexpr uint32_t kClosingLine = 0x82E5E400, kClosingFollowUp = 0x82E5E424;
constexpr uint32_t kVariantCancelLine = 0x82E5E2BC, kVariantQuestionLine = 0x82E5E2E0;
constexpr uint32_t kBuyFormat = 0x82E5E298, kCustomBuyFormat = 0x82E5E304;
constexpr uint32_t kNoticeFormat = 0x82E5E5B0;
constexpr uint32_t kNoticeMessages = 0x82AB01A8;   // message id per item 696-704
constexpr uint32_t kNewItemMessages = 0x82E71F88;  // message id per collection bit 0-3
constexpr uint32_t kNewItemBuffers = 0x83DCA8E8, kNewItemBufferSize = 512;
constexpr uint32_t kBuyQuestionText = 0x833BC4B8, kComposedText = 0x83973CD8;
constexpr uint32_t kVoicedLine = 0x83DC8FF4, kPlainLine = 0x83DC8FD0;
constexpr int32_t kClosingVoice = 257;
constexpr uint32_t kDialogueQuestion = 0x833BC3AA;
constexpr uint32_t kDialogueDepth = 0x833BC3A9, kDialogueCurrent = 0x833BC3A7;
constexpr uint32_t kDialoguePending = 0x833BC47B;
constexpr uint32_t kNextPageBit = 0x8000, kPreviousPageBit = 0x4000;
constexpr uint32_t kPageSound = 0x98, kCursorSound = 0x88, kRefusalSound = 0x94;
constexpr uint32_t kConfirmSound = 0x8C, kLeaveSound = 8;
constexpr uint8_t kLineStyle = 0xFE;
constexpr int32_t kLineFrames = 120;  // frames the greeting and the paid line stay
constexpr int32_t kSpecialShop = 3;
constexpr uint32_t kShopPages = 4, kSpecialShopPages = 2;
constexpr uint64_t kOwnAsset = ~uint64_t{0};  // -1: preview the entry's own item

enum Message : int32_t {
  kNewItemNotice = 924,
  kNoRoom = 991,
  kNoMoney = 992,
  kSoldOut = 973,
};

VacationVisitState& shop(uint8_t* base) { return visit_state(base); }
uint32_t list_of(uint8_t* base) { return shop(base).shop_list_record.get(); }

void play(PPCContext& ctx, uint8_t* base, uint32_t sound) {
  screens::play_menu_sound(ctx, base, sound);
}

void preview_mode(PPCContext& ctx, uint8_t* base, uint32_t mode) {
  ctx.r3 = mode;
  sub_826B72F8(ctx, base);
}

void open_dialogue(PPCContext& ctx, uint8_t* base, uint32_t t) {
  ctx.r3 = 0;
  ctx.r4 = t;
  ctx.r5 = kLineStyle;
  sub_8259E168(ctx, base);
}

// The shop waits for message sequence 0 and enters `state` once it ends.
void hand_over_to_messages(uint8_t* base, int32_t state) {
  shop(base).pending_state = state;
  store_u8(base, list_of(base) + kListActive, 0);
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  s.wait_mode = 0;
  store_u8(base, kDialogueQuestion, 0);
  s.keep_window = 1;
}

// Message sequence 0 emptied and set to advance, with the dialogue stack
// emptied for the lines pushed next.
void restart_messages(PPCContext& ctx, uint8_t* base) {
  screens::clear_screen_state_counters(screens::screen_state_entry(base, 0));
  ctx.r3 = 0;
  ctx.r4 = 1;
  sub_8259E330(ctx, base);
  store_u8(base, kDialogueDepth, 0);
  store_u8(base, kDialogueCurrent, 0);
}

void push_line(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t t, int32_t voice) {
  store_u32(base, record, t);
  store_u32(base, record + 4, static_cast<uint32_t>(voice));
  store_u8(base, record + 8, kLineStyle);
  ctx.r3 = record;
  sub_824D9588(ctx, base);
}

void show_notice(PPCContext& ctx, uint8_t* base, uint16_t item) {
  ctx.r3 = item;
  sub_826D9AB0(ctx, base);
}

uint16_t special_item_at(PPCContext& ctx, uint8_t* base, int32_t position) {
  ctx.r3 = kSpecialShop;
  ctx.r4 = static_cast<uint32_t>(position);
  ctx.r5 = shop(base).shop_page;
  sub_826CABB0(ctx, base);
  return static_cast<uint16_t>(ctx.r3);
}

// The sold-out flag of the entry at a position of the page on show. A
// position of 15 or more reads position 0; an entry outside the shop tables
// cannot be bought and counts as sold out.
bool sold_out(uint8_t* base, int32_t position) {
  const VacationVisitState& b = shop(base);
  const auto kind = static_cast<uint32_t>(static_cast<int32_t>(b.shop_list));
  if (kind > static_cast<uint32_t>(kSpecialShop)) return true;
  if (b.shop_page >= (kind == static_cast<uint32_t>(kSpecialShop) ? kSpecialShopPages : kShopPages))
    return true;
  const auto p = static_cast<uint32_t>(position);
  return shops::slot(base, kind, b.shop_page, p >= shops::kSlots ? 0 : p).state == 1;
}

// Page change: the horizontal selector, else the shoulder buttons of the
// controlling pad while the shop has more than one page. True when the page
// changed.
bool change_page(PPCContext& ctx, uint8_t* base) {
  VacationVisitState& b = shop(base);
  const uint8_t page = b.shop_page, pages = b.page_count;
  ctx.r3 = page;
  ctx.r4 = pages;
  ctx.r5 = kInput;
  sub_825A1E48(ctx, base);
  const auto chosen = static_cast<uint8_t>(ctx.r3);
  if (chosen != page) {
    b.shop_page = chosen;
    play(ctx, base, kPageSound);
    enter_shop_state(ctx, base, 7);
    return true;
  }
  if (pages <= 1) return false;
  ctx.r3 = load_u8(base, kInput);
  sub_824FFF20(ctx, base);
  const uint32_t buttons = load_u32(base, r32(ctx.r3) + 8);
  if ((buttons & kNextPageBit) != 0) {
    b.shop_page = page + 1 >= pages ? 0 : static_cast<uint8_t>(page + 1);
    play(ctx, base, kPageSound);
    enter_shop_state(ctx, base, 7);
    return true;
  }
  if ((buttons & kPreviousPageBit) != 0) {
    b.shop_page = page == 0 ? static_cast<uint8_t>(pages - 1) : static_cast<uint8_t>(page - 1);
    enter_shop_state(ctx, base, 7);
    play(ctx, base, kPageSound);
    return true;
  }
  return false;
}

// A cursor move ends the greeting (not right after the follow-up question)
// and previews the entry now under the cursor.
void move_cursor(PPCContext& ctx, uint8_t* base) {
  VacationVisitState& b = shop(base);
  const int32_t p = shop_cursor(ctx, base);
  if (b.previous_state.get() != 3) {
    b.greeted = 0;
    sub_824D9968(ctx, base);
    if (b.shop_list == kSpecialShop) show_notice(ctx, base, special_item_at(ctx, base, p));
  }
  if (load_u8(base, kDialoguePending) != 0) {
    ctx.r3 = ui_text::kDialogueStack;
    ctx.r4 = kLineStyle;
    sub_824D9D48(ctx, base);
  }
  set_shop_preview_fields(base, 0xFFFF);
  show_shop_preview(ctx, base, 1, p, kOwnAsset);
  preview_mode(ctx, base, 0);
  play(ctx, base, kCursorSound);
}

// Cancel: the closing lines, then state 6 leaves the shop. An event of this
// time slot (answer 2) adds its follow-up line; items 691-694 bought during
// the visit add one notice each, in bit order.
void leave(PPCContext& ctx, uint8_t* base) {
  VacationVisitState& b = shop(base);
  ctx.r3 = sign_extend(static_cast<int8_t>(load_u8(base, kTimeSlotCounter)));
  ctx.r4 = 1;
  sub_826CC098(ctx, base);
  const auto event = static_cast<int32_t>(r32(ctx.r3));
  sub_826CC758(ctx, base);
  const auto collection = static_cast<uint8_t>(ctx.r3);
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  if (event == 2) {
    restart_messages(ctx, base);
    push_line(ctx, base, kVoicedLine, language_text(base, kClosingLine), kClosingVoice);
    s.wait_mode = 0;
    push_line(ctx, base, kPlainLine, language_text(base, kClosingFollowUp), -1);
  } else if (collection == b.collection_at_entry) {
    open_dialogue(ctx, base, language_text(base, kClosingLine));
  } else {
    restart_messages(ctx, base);
    push_line(ctx, base, kVoicedLine, language_text(base, kClosingLine), kClosingVoice);
    s.wait_mode = 0;
    for (uint32_t k = 0; k < 4; ++k) {
      if ((collection >> k & 1) == 0 || (b.collection_at_entry >> k & 1) != 0) continue;
      const uint32_t buffer = kNewItemBuffers + kNewItemBufferSize * k;
      ctx.r3 = kNewItemNotice;
      ctx.r4 = ui_text::kCurrentLanguage;
      sub_824C4818(ctx, base);
      const uint32_t format = r32(ctx.r3);
      const auto id = static_cast<int32_t>(load_u32(base, kNewItemMessages + 4 * k));
      ctx.r3 = buffer;
      ctx.r4 = format;
      ctx.r5 = shop_message_text(base, id);
      sub_82781950(ctx, base);
      push_line(ctx, base, kVoicedLine, buffer, kClosingVoice);
    }
  }
  hand_over_to_messages(base, 6);
  play(ctx, base, kLeaveSound);
}

void refuse(PPCContext& ctx, uint8_t* base, int32_t message) {
  preview_mode(ctx, base, 0);
  say_shop_text(ctx, base, shop_message_text(base, message));
  enter_shop_state(ctx, base, static_cast<int32_t>(shop(base).shop_mode.get()));
  play(ctx, base, kRefusalSound);
}

// Confirm: a purchase is refused when the entry is sold out, then when the
// money is short of the price (equal money buys), then when the item list is
// full; otherwise the buy question, or the special shop's free hand-over.
void buy(PPCContext& ctx, uint8_t* base, int32_t p) {
  set_shop_preview_fields(base, 0xFFFF);
  if (sold_out(base, p)) return refuse(ctx, base, kSoldOut);
  sub_826ED880(ctx, base);
  const auto money = static_cast<int32_t>(load_u32(base, r32(ctx.r3)));
  ctx.r3 = static_cast<uint32_t>(p);
  sub_826E3CE8(ctx, base);
  const auto price = static_cast<int32_t>(r32(ctx.r3));
  if (money < price) return refuse(ctx, base, kNoMoney);
  if (load_u8(base, kItemCount) >= kFullList) return refuse(ctx, base, kNoRoom);
  if (shop(base).shop_list != kSpecialShop) {
    ctx.r3 = kVisitState;
    ctx.r4 = kBuyQuestionText;
    sub_826DA6F0(ctx, base);
    preview_mode(ctx, base, 1);
    open_dialogue(ctx, base, kBuyQuestionText);
    hand_over_to_messages(base, 2);
    play(ctx, base, kConfirmSound);
    return;
  }
  play(ctx, base, kConfirmSound);
  sub_824D98F0(ctx, base);
  preview_mode(ctx, base, 2);
  enter_shop_state(ctx, base, 15);
}

}  // namespace

// Browsing: r3 = ScreenManager, r4 = the VacationVisitState, r5 = the input
// user. Ends the paid line and the greeting 120 frames on, then takes the
// first of: a page change, a cursor move, leaving on cancel, a purchase on
// confirm. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D9CD0) {
  VacationVisitState& b = shop(base);
  const int32_t p = shop_cursor(ctx, base);
  const int32_t left = b.previous_state.get(), frames = b.state_frames.get();
  if (left == 4 && b.paid == 1 && frames >= kLineFrames) {
    b.paid = 0;
    sub_824D98F0(ctx, base);
  }
  if (b.greeted != 0 && left == 0 && frames >= kLineFrames) {
    b.greeted = 0;
    sub_824D98F0(ctx, base);
    if (b.shop_list == kSpecialShop) show_notice(ctx, base, special_item_at(ctx, base, p));
  }
  if (!change_page(ctx, base)) {
    ctx.r3 = list_of(base);
    ctx.r4 = kInput;
    ctx.r5 = 1;
    sub_8259CF40(ctx, base);
    if (r32(ctx.r3) != 0) {
      move_cursor(ctx, base);
    } else {
      ctx.r3 = kInput;
      sub_824C7648(ctx, base);
      if (r32(ctx.r3) != 0) {
        leave(ctx, base);
      } else {
        ctx.r3 = kInput;
        sub_824C75F8(ctx, base);
        if (r32(ctx.r3) != 0) buy(ctx, base, p);
      }
    }
  }
  ctx.r3 = 1;
}

// Follow-up question: r3 = ScreenManager, r4 = the VacationVisitState. Yes
// asks for the variant (state 9 after the question line); no gives the item
// and goes to the payment. r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DA810) {
  const auto p = static_cast<uint8_t>(shop_cursor(ctx, base));
  ctx.r3 = kInput;
  ctx.r4 = 1;
  ctx.r5 = 1;
  sub_8259CA88(ctx, base);
  const auto answer = static_cast<int32_t>(r32(ctx.r3));
  if (answer == 1) {
    ctx.r3 = kVisitState;
    ctx.r4 = 9;
    ctx.r5 = language_text(base, kVariantQuestionLine);
    sub_826D8DE0(ctx, base);
  } else if (answer != -1) {
    ctx.r3 = shop_item_at(ctx, base, p);
    ctx.r4 = 255;
    sub_826CB768(ctx, base);
    enter_shop_state(ctx, base, 4);
  }
  ctx.r3 = 1;
}

// Variant choice: r3 = ScreenManager, r4 = the VacationVisitState. Cancel
// goes back to the follow-up question; a chosen variant gives the item, marks
// the new entry with the variant's asset and waits for that asset (state 5).
// r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826D9918) {
  ctx.r3 = kInput;
  sub_826D8FB8(ctx, base);
  const auto v = static_cast<int32_t>(r32(ctx.r3));
  if (v == -1) {
    ctx.r3 = 1;
    return;
  }
  if (v == 10) {
    open_dialogue(ctx, base, language_text(base, kVariantCancelLine));
    hand_over_to_messages(base, 3);
    ctx.r3 = 1;
    return;
  }
  const uint16_t item = shop_item_at(ctx, base, shop_cursor(ctx, base));
  ctx.r3 = item;
  ctx.r4 = 255;
  sub_826CB768(ctx, base);
  const uint32_t index = r32(ctx.r3);
  ctx.r3 = item;
  ctx.r4 = static_cast<uint32_t>(v);
  sub_82504D28(ctx, base);
  const auto asset = static_cast<uint16_t>(ctx.r3);
  shop(base).variant_asset = asset;
  apply_shop_variant(base, index, asset);
  enter_shop_state(ctx, base, 5);
  ctx.r3 = 1;
}

// Buy question: r3 = the VacationVisitState. Composes the question with the
// name and the price of the item at the cursor into 0x833BC4B8 (a
// customisation page of the third shop kind asks its own way). r3 = 1.
PPC_FUNC_IMPL(__imp__sub_826DA6F0) {
  const VacationVisitState& b = guest::at<VacationVisitState>(base, r32(ctx.r3));
  const uint32_t format =
      language_text(base, b.shop_list == 2 && b.shop_page != 0 ? kCustomBuyFormat : kBuyFormat);
  const int32_t p = shop_cursor(ctx, base);
  ctx.r3 = static_cast<uint32_t>(p);
  sub_826E3C58(ctx, base);
  const uint32_t name = r32(ctx.r3);
  ctx.r3 = static_cast<uint32_t>(p);
  sub_826E3CE8(ctx, base);
  const uint32_t price = r32(ctx.r3);
  ctx.r3 = kBuyQuestionText;
  ctx.r4 = format;
  ctx.r5 = name;
  ctx.r6 = price;
  sub_82781950(ctx, base);
  ctx.r3 = 1;
}

// Notice line of a special shop item r3: item 705 with its count, 696-704
// with the current girl's name and the count the bundle holds for her,
// 691-694 with her name; said as the shop's line. Other ids have no notice
// and show nothing.
PPC_FUNC_IMPL(__imp__sub_826D9AB0) {
  const uint32_t item = r32(ctx.r3) & 0xFFFF;
  const uint32_t girl = items::current_girl(base);
  const uint32_t name = girl_name(base, girl);
  static constexpr int32_t kCollectionNotices[4] = {989, 987, 988, 990};
  ctx.r3 = kComposedText;
  if (item == 705) {
    const uint32_t format = language_text(base, kNoticeFormat);
    ctx.r3 = item;
    ctx.r4 = girl;
    sub_825079B0(ctx, base);
    ctx.r5 = ctx.r3;
    ctx.r3 = kComposedText;
    ctx.r4 = format;
  } else if (item >= 696 && item <= 704) {
    const auto id = static_cast<int32_t>(load_u32(base, kNoticeMessages + 4 * (item - 696)));
    ctx.r3 = item;
    ctx.r4 = girl;
    sub_825079B0(ctx, base);
    ctx.r6 = ctx.r3;
    ctx.r3 = kComposedText;
    ctx.r4 = shop_message_text(base, id);
    ctx.r5 = name;
  } else if (item >= 691 && item <= 694) {
    ctx.r4 = shop_message_text(base, kCollectionNotices[item - 691]);
    ctx.r5 = name;
  } else {
    return;
  }
  sub_82781950(ctx, base);
  say_shop_text(ctx, base, kComposedText);
}
