// The callbacks of the vacation shop window (UI window 19, argument the
// visit record): the open callback builds the window's display records and
// puts the list cursor in its starting place; the per-frame callback looks
// up the selected item, slides the panels with the window's open and close
// animation, keeps the cursor-rest counter and draws the panels, the visible
// rows and the page indicators. The list record, its cursor and the page are
// moved by the shop screen; these callbacks only show them. Main thread only.
#include <algorithm>

#include "core/items/items.h"
#include "core/shops/shops.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/shop_window.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::r32;
using ui::UiList;

constexpr uint32_t kOne = 0x82063DE0;  // float: full scale and fade
constexpr uint32_t kUnselectedScale = 0x821CD4D0;
constexpr uint32_t kRowSpacing = 0x821944FC;
constexpr uint32_t kRowsX = 0x83DA3B74, kRowsY = 0x83DA3B78;
constexpr uint32_t kIndicatorX = 0x82194804, kPreviousY = 0x82194808, kNextY = 0x8219480C;
constexpr uint32_t kCounterRecord = 0x83975640;
constexpr uint32_t kSheetResource = 0x82BFC8C0;  // word: the resource of 2D slot 23
constexpr uint32_t kSheetSlot = 23;
constexpr uint32_t kItemDetails = 0x8397137D;  // byte: 0 = the selected item is not looked up
constexpr uint32_t kItemStateTable = 0x82E53FE4;
constexpr uint32_t kSlideLayout = 0x82C08E24;  // word: the window's layout entries
constexpr uint32_t kPictureRecords = 0x82B5EDA0, kPictureRecordSize = 44;
constexpr uint32_t kFirstPictureItem = 628, kLastPictureItem = 690;
constexpr uint32_t kSpecialPrices = 0x82AAD358;  // per girl 15 entries of 24 bytes
constexpr uint32_t kPriceFormat = 0x822A362C;
constexpr uint32_t kSpecialList = 3;
constexpr uint32_t kWhite = 0xFFFFFFFF;

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
void store_f32(uint8_t* base, uint32_t a, float v) { guest::store_f32(base, a, v); }

// The wrap-around position of row `row` of the list: 0 for an empty list.
int32_t row_position(const UiList& list, int32_t row) {
  const int32_t count = list.count;
  return count <= 0 ? 0 : (row + list.first) % count;
}

uint32_t selected_position(PPCContext& ctx, uint8_t* base, uint32_t list) {
  ctx.r3 = list;
  sub_824C4B80(ctx, base);
  return r32(ctx.r3);
}

// Item offered at position p of page `page` of shop list `list`.
uint32_t offered_item(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t p, uint32_t page) {
  ctx.r3 = list;
  ctx.r4 = p;
  ctx.r5 = page & 0xFFFF;
  sub_826CABB0(ctx, base);
  return r32(ctx.r3) & 0xFFFF;
}

uint32_t shown_page(PPCContext& ctx, uint8_t* base) {
  sub_826D7A80(ctx, base);
  return r32(ctx.r3) & 0xFF;
}

// Whether the girl has seen the item. Ids outside the 794-word table count as
// nothing known; girls 16 and above (254, 255: none) have no bit.
bool seen_by(const uint8_t* base, uint32_t item, uint32_t girl) {
  if (item >= shops::kItemIds || girl >= 16) return false;
  const uint32_t word = guest::load_u32(base, guest::load_u32(base, kItemStateTable) + 4 * item);
  return ((word >> (2 * girl)) & 1) != 0;
}

// The price of the special list's item for the current girl: the first of her
// 15 entries naming it, 0 when none does or there is no current girl.
uint32_t special_price(const uint8_t* base, uint32_t item) {
  const uint32_t girl = items::current_girl(base);
  if (girl >= records::kGirlCount) return 0;
  for (uint32_t k = 0; k < shops::kSlots; ++k) {
    const uint32_t entry = kSpecialPrices + 360 * girl + 24 * k;
    if (guest::load_u32(base, entry + 16) == item) return guest::load_u32(base, entry);
  }
  return 0;
}

// Whether the slot of position p is marked sold. A list or page the shop
// does not have reads no slot; a position of 15 or more reads position 0, as
// the item look-up does.
bool sold_at(const uint8_t* base, int32_t list, uint32_t page, int32_t p) {
  if (list < 0 || list > 3 || page > (list == 3 ? 1u : 3u)) return false;
  const uint32_t position = static_cast<uint32_t>(p) < shops::kSlots ? static_cast<uint32_t>(p) : 0;
  return guest::load_u8(base,
                        shops::slot_address(static_cast<uint32_t>(list), page, position) + 4) == 1;
}

void reset_presentation(PPCContext& ctx, uint8_t* base) { sub_82460E68(ctx, base); }

// Slide value of layout entry `entry` for the window's state: the entry's
// {closed, open} pair is copied into the frame and eased by the window layer.
int16_t slide_value(PPCContext& ctx, uint8_t* base, uint32_t window, uint32_t entry, uint32_t pair,
                    uint32_t out) {
  const uint32_t e = guest::load_u32(base, guest::load_u32(base, kSlideLayout) + 4 * entry);
  guest::store_u16(base, pair, guest::load_u16(base, e + 8));
  guest::store_u16(base, pair + 2, guest::load_u16(base, e + 10));
  ctx.r3 = window;
  ctx.r4 = pair;
  ctx.r5 = out;
  sub_824C4698(ctx, base);
  return static_cast<int16_t>(guest::load_u16(base, out));
}

void set_up_indicator(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t kind, uint32_t y) {
  guest::v128 at{};
  guest::v128_set_element(at, 0, f32(base, kIndicatorX));
  guest::v128_set_element(at, 1, f32(base, y));
  ctx.v[1] = at;
  ctx.r3 = record;
  ctx.r4 = kind;
  ctx.r5 = 0;
  sub_826C8AE0(ctx, base);
}

// One visible row: its position, place, price, name, sold mark and opacity,
// the cursor bar before the selected row, then the row drawer.
void draw_row(PPCContext& ctx, uint8_t* base, uint32_t list_address, int32_t row, int32_t list,
              float slide, bool price_shown, bool special, uint32_t opacity_byte) {
  const UiList& l = guest::at<UiList>(base, list_address);
  const uint32_t r = kShopRowRecords + kShopRowRecordSize * static_cast<uint32_t>(row);
  reset_presentation(ctx, base);
  store_f32(base, r + kRowSlide, slide);
  const int32_t p = row_position(l, row);
  guest::store_u32(base, kShopRowPosition, static_cast<uint32_t>(p));
  guest::store_u32(base, kShopRowPositionCopy, static_cast<uint32_t>(p));
  guest::store_u32(base, kShopRowWord, 0);
  store_f32(base, r + kRowX, f32(base, kRowsX) + static_cast<float>(int32_t{l.offset_x}));
  const float step = guest::fma(static_cast<float>(row), f32(base, kRowSpacing),
                                static_cast<float>(int32_t{l.offset_y}));
  store_f32(base, r + kRowY, f32(base, kRowsY) + step);

  uint32_t value;
  if (list == static_cast<int32_t>(kSpecialList)) {
    const uint32_t page = shown_page(ctx, base);
    value =
        special_price(base, offered_item(ctx, base, kSpecialList, static_cast<uint32_t>(p), page));
  } else {
    ctx.r3 = guest::sign_extend(p);
    sub_826E3CE8(ctx, base);
    value = r32(ctx.r3);
  }
  ctx.r3 = kShopPriceText;
  ctx.r4 = kPriceFormat;
  ctx.r5 = guest::sign_extend(static_cast<int32_t>(value));
  sub_82781950(ctx, base);
  guest::store_u32(base, r + kRowPriceText, kShopPriceText);
  ctx.r3 = guest::sign_extend(p);
  sub_826E3C58(ctx, base);
  guest::store_u32(base, r + kRowNameText, r32(ctx.r3));
  const bool sold = sold_at(base, list, shown_page(ctx, base), p);

  ctx.r3 = list_address;
  ctx.r4 = static_cast<uint32_t>(row);
  ctx.r5 = opacity_byte;
  sub_824C6A58(ctx, base);
  store_f32(base, r + kRowOpacity, static_cast<float>(guest::load_u8(base, opacity_byte)));

  guest::store_u32(base, r + kRowPriceColour, kWhite);
  guest::store_u32(base, r + kRowNameColour, kWhite);
  const bool selected = row == int32_t{l.position};
  const float scale = f32(base, selected ? kOne : kUnselectedScale);
  store_f32(base, r + kRowScaleY, scale);
  store_f32(base, r + kRowScaleX, scale);
  if (selected) {
    store_f32(base, kShopCursorBar + kBarSlide, slide);
    guest::store_u32(base, kShopInfoPanel + kInfoNameText, guest::load_u32(base, r + kRowNameText));
    guest::store_u32(base, kShopCursorBar + kBarY, guest::load_u32(base, r + kRowY));
    ctx.r3 = kShopCursorBar;
    sub_826CA400(ctx, base);
  }
  ctx.r3 = r;
  ctx.r4 = kShopRowPosition;
  ctx.r5 = selected ? 1 : 0;
  ctx.r6 = sold ? 1 : 0;
  ctx.r7 = price_shown ? 1 : 0;
  ctx.r8 = special ? 1 : 0;
  sub_826C9DD8(ctx, base);
}

}  // namespace

// Open callback of the shop window: r3 = the UiWindow record, r4 = the visit
// record. Builds the panels, rows, bar and indicators and resets the list.
PPC_FUNC_IMPL(__imp__sub_826C8FB0) {
  const uint32_t list_address = visit_state(base).shop_list_record;
  const bool special = visit_state(base).shop_list == static_cast<int8_t>(kSpecialList);
  ctx.r3 = kShopInfoPanel;
  sub_826C9808(ctx, base);
  ctx.r3 = kShopListPageRecord;
  sub_826C82B0(ctx, base);
  for (uint32_t k = 0; k < kShopRowCount; ++k) {
    ctx.r3 = kShopRowRecords + kShopRowRecordSize * k;
    sub_826C9BA0(ctx, base);
  }
  ctx.r3 = kShopCursorBar;
  ctx.r4 = special ? 1 : 0;
  sub_826CA230(ctx, base);
  if (special) {
    ctx.r3 = kShopSpecialPanel;
    sub_826CA558(ctx, base);
  }
  ctx.r3 = kShopNumberPanel;
  ctx.r4 = kCounterRecord;
  sub_826C80D0(ctx, base);
  set_up_indicator(ctx, base, kShopPreviousPage, 2, kPreviousY);
  set_up_indicator(ctx, base, kShopNextPage, 3, kNextY);

  UiList& list = guest::at<UiList>(base, list_address);
  list.scroll_from = f32(base, kOne);
  list.scroll_to = f32(base, kOne);
  list.visible_copy = list.visible;
  list.word4 = 0;
  list.position = list.mode == 1 ? static_cast<int16_t>((list.visible >> 1) & 0x7F)
                                 : static_cast<int16_t>(static_cast<uint32_t>(list.row) & 0xFFFF);
  guest::store_u16(base, kShopLastPosition,
                   static_cast<uint16_t>(selected_position(ctx, base, list_address)));
  guest::store_u32(base, kShopRestCounter, kShopRestFull);
  ctx.r3 = 1;
}

// Per-frame callback of the shop window: r3 = the UiWindow record, r4 = the
// visit record. Draws nothing until the window's sprite sheet is loaded, and
// nothing in mode 10. Draws at most the six rows the window has records for.
PPC_FUNC_IMPL(__imp__sub_826C9148) {
  const uint32_t window = r32(ctx.r3);
  const VacationVisitState& visit = visit_state(base);
  const uint32_t list_address = visit.shop_list_record;
  const int32_t list = visit.shop_list;
  const uint32_t page = visit.shop_page;
  const uint32_t mode = visit.shop_mode;

  ctx.r3 = kSheetSlot;
  ctx.r4 = guest::load_u32(base, kSheetResource);
  ctx.r5 = 1;
  sub_824DBB98(ctx, base);
  if (r32(ctx.r3) == 0 || mode == kShopModeHidden) {
    ctx.r3 = 1;
    return;
  }

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t pair = frame.local(0x50), slide_out1 = frame.local(0x54),
                 slide_out2 = frame.local(0x56), opacity = frame.local(0x58),
                 split = frame.local(0x60);
  bool seen = false;
  uint32_t picture = 0, a = 0, b = 0;
  if (mode != kShopModePanelsOnly && guest::load_u8(base, kItemDetails) != 0) {
    const uint32_t pos = selected_position(ctx, base, list_address);
    const uint32_t item = offered_item(ctx, base, static_cast<uint32_t>(list), pos, page);
    sub_826CA8B0(ctx, base);
    seen = seen_by(base, item, r32(ctx.r3) & 0xFF);
    if (item >= kFirstPictureItem && item <= kLastPictureItem) {
      ctx.r3 = item - kFirstPictureItem;
      ctx.r4 = split;
      ctx.r5 = split + 4;
      ctx.r6 = split + 8;
      sub_826CC898(ctx, base);
      a = guest::load_u32(base, split);
      b = guest::load_u32(base, split + 4);
      picture = kPictureRecords + kPictureRecordSize * (3 * a + b);
    }
  }

  // Both slide values start at 0: in the close-scheduled state the window
  // layer writes neither, and the panels then stand at offset 0.
  guest::store_u16(base, slide_out1, 0);
  guest::store_u16(base, slide_out2, 0);
  const float slide1 = slide_value(ctx, base, window, 0, pair, slide_out1);
  const float slide2 = slide_value(ctx, base, window, 4, pair, slide_out2);
  reset_presentation(ctx, base);

  store_f32(base, kShopInfoPanel + kInfoSlide, slide1);
  ctx.r3 = kShopInfoPanel;
  ctx.r4 = seen ? 1 : 0;
  ctx.r5 = picture;
  ctx.r6 = b;
  ctx.r7 = a;
  sub_826C99D0(ctx, base);
  const bool special = list == static_cast<int32_t>(kSpecialList);
  if (!special) {
    reset_presentation(ctx, base);
    store_f32(base, kShopNumberPanel + kPanelSlide, slide1);
    ctx.r3 = kShopNumberPanel;
    sub_826C81C8(ctx, base);
  }
  reset_presentation(ctx, base);
  store_f32(base, kShopListPageRecord + kPanelSlide, slide2);
  ctx.r3 = kShopListPageRecord;
  ctx.r4 = guest::sign_extend(list);
  ctx.r5 = page;
  sub_826C8348(ctx, base);
  if (special) {
    guest::store_u32(base, kShopSpecialPanel + kSpecialFirstX,
                     guest::load_u32(base, kShopListPageRecord));
    guest::store_u32(base, kShopSpecialPanel + kSpecialFirstY,
                     guest::load_u32(base, kShopListPageRecord + 4));
    guest::store_u32(base, kShopSpecialPanel + kSpecialThirdX,
                     guest::load_u32(base, kShopInfoPanel + kInfoFrameX));
    guest::store_u32(base, kShopSpecialPanel + kSpecialThirdY,
                     guest::load_u32(base, kShopInfoPanel + kInfoFrameY));
    ctx.r3 = kShopSpecialPanel;
    sub_826CA6F0(ctx, base);
  }
  if (mode == kShopModePanelsOnly) {
    ctx.r3 = 1;
    return;
  }

  const UiList& l = guest::at<UiList>(base, list_address);
  const uint32_t rows = std::min<uint32_t>(l.visible_copy, kShopRowCount);
  const bool price_shown = !(list == 2 && page == 1);

  const uint32_t pos = selected_position(ctx, base, list_address);
  if (mode == kShopModeRested) {
    guest::store_u32(base, kShopRestCounter, kShopRestFull);
  } else {
    uint32_t counter = guest::load_u32(base, kShopRestCounter);
    if (counter <= 3) ++counter;
    if ((pos & 0xFFFF) != guest::load_u16(base, kShopLastPosition)) counter = 0;
    guest::store_u32(base, kShopRestCounter, counter);
  }
  guest::store_u16(base, kShopLastPosition, static_cast<uint16_t>(pos));

  for (uint32_t row = 0; row < rows; ++row)
    draw_row(ctx, base, list_address, static_cast<int32_t>(row), list, slide2, price_shown, special,
             opacity);

  if (mode != kShopModeNoPages && mode != kShopModeNoPagesToo) {
    ctx.r3 = kShopPreviousPage;
    sub_826C8BE8(ctx, base);
    ctx.r3 = kShopNextPage;
    sub_826C8BE8(ctx, base);
  }
  ctx.r3 = 1;
}
