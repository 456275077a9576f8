// The shop screen of the vacation mode: the set-up of a page's list, the
// page the screen shows, and the name and price of the item at a position of
// that page. Main thread only.
#include "core/items/items.h"
#include "core/main_loop/main_loop.h"
#include "ui/screen_manager/screen_manager.h"
#include "ui/window_manager/ui_text.h"
#include "ui/window_manager/window_manager.h"
#include "vacation/vacation_records/vacation_visit_state.h"
#include "vacation/vacation_screens/shop_screen.h"

using namespace velra::game;

namespace {

constexpr uint32_t kAssetSlotsInUse = 0x833B8D98;  // settings block word +1520
constexpr uint32_t kSkippedAssetSlot = 2;          // the page asset's slot stays
constexpr uint32_t kFirstPageCount = 0x82BF5D00;
constexpr uint32_t kWaitAssetsCallback = 0x826B76F0;
constexpr uint32_t kShopLine = 0x83DC939C;  // DialogueLineRecord of the shop's lines
constexpr uint8_t kShopLineStyle = 0xFE;
constexpr uint32_t kCustomisationCodes = 0x82AAE0DC;  // byte per shop kind
constexpr uint32_t kPreviewItem = 0x839715EC, kPreviewWord = 0x839715B8;
constexpr uint32_t kPreviewFrames = 0x83971630;
constexpr uint32_t kPreviewByteA = 0x83971374, kPreviewByteB = 0x83971375;
constexpr uint32_t kLayoutA = 0x821CE7D4, kLayoutB = 0x821944FC, kLayoutC = 0x82063DE0;

// Entries of a facility's page: the clothes shops (6, 7) show twelve, the
// third (8) ten on its second page; the others four past their first page.
int16_t page_entries(const uint8_t* base, int32_t facility, uint32_t page) {
  if (facility == 6 || facility == 7) return 12;
  if (facility == 8) return page == 1 ? 10 : 12;
  if (page != 0) return 4;
  return static_cast<int16_t>(guest::load_u32(base, kFirstPageCount));
}

constexpr uint32_t kPagedShopTable = 0x83420D38;  // shop kind 3: pages of 15 entries
constexpr uint32_t kShopTable = 0x83420F18;       // kinds 0-2: four pages of 15 entries each
constexpr uint32_t kPageCount = 0x82E5404D;       // u8 number of pages of the open shop
constexpr uint32_t kPageEntries = 15;
constexpr uint32_t kKindPages = 4;
constexpr int32_t kPagedKind = 3;

// Item id of the entry at position r3 of the page on show. Positions outside
// 0-14 read position 0; a page past the shop's page count (or past the four
// pages a kind holds) reads page 0, an unknown kind reads kind 0.
uint32_t shop_item(uint8_t* base, int32_t position) {
  const vacation::VacationVisitState& shop = vacation::visit_state(base);
  const uint32_t p = position < 0 || position >= static_cast<int32_t>(kPageEntries)
                         ? 0
                         : static_cast<uint32_t>(position);
  uint32_t page = shop.shop_page;
  if (page >= guest::load_u8(base, kPageCount) || page >= kKindPages) page = 0;
  const int32_t kind = shop.shop_list;
  const uint32_t entry =
      kind == kPagedKind
          ? kPagedShopTable + 16 * (kPageEntries * page + p)
          : kShopTable +
                16 * (kPageEntries * (kKindPages * static_cast<uint32_t>(
                                                       kind >= 0 && kind < kPagedKind ? kind : 0) +
                                      page) +
                      p);
  return guest::load_u16(base, entry);
}

}  // namespace

void velra::game::vacation::wait_for_page_assets(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = 0;
  ctx.r4 = 0;
  sub_8259E0B8(ctx, base);
  screens::ScreenStateEntry& s = screens::screen_state_entry(base, 0);
  if (s.conditions < 3) {
    s.condition[s.conditions] = kWaitAssetsCallback;
    s.argument[s.conditions] = 0;
    s.conditions = static_cast<uint8_t>(s.conditions + 1);
  }
}

int32_t velra::game::vacation::shop_cursor(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = vacation::visit_state(base).shop_list_record.get();
  sub_824C4B80(ctx, base);
  return static_cast<int32_t>(guest::r32(ctx.r3));
}

uint16_t velra::game::vacation::shop_item_at(PPCContext& ctx, uint8_t* base, int32_t position) {
  const vacation::VacationVisitState& shop = vacation::visit_state(base);
  ctx.r3 = static_cast<uint32_t>(shop.shop_list);
  ctx.r4 = static_cast<uint32_t>(position);
  ctx.r5 = shop.shop_page;
  sub_826CABB0(ctx, base);
  return static_cast<uint16_t>(ctx.r3);
}

void velra::game::vacation::enter_shop_state(PPCContext& ctx, uint8_t* base, int32_t state) {
  ctx.r4 = static_cast<uint32_t>(state);
  sub_826D8B08(ctx, base);
}

void velra::game::vacation::say_shop_text(PPCContext& ctx, uint8_t* base, uint32_t t) {
  guest::store_u32(base, kShopLine, t);
  guest::store_u32(base, kShopLine + 4, 0xFFFFFFFFu);
  guest::store_u8(base, kShopLine + 8, kShopLineStyle);
  ctx.r3 = kShopLine;
  sub_824D9420(ctx, base);
}

void velra::game::vacation::show_shop_preview(PPCContext& ctx, uint8_t* base, uint32_t mode,
                                              int32_t position, uint64_t asset) {
  ctx.r3 = mode;
  ctx.r4 = static_cast<uint32_t>(position);
  ctx.r5 = asset;
  sub_826B8190(ctx, base);
}

void velra::game::vacation::set_shop_preview_fields(uint8_t* base, uint16_t item) {
  guest::store_u16(base, kPreviewItem, item);
  guest::store_u32(base, kPreviewWord, 0);
  guest::store_u32(base, kPreviewFrames, 30);
  guest::store_u8(base, kPreviewByteA, 0xFF);
  guest::store_u8(base, kPreviewByteB, 0);
}

uint32_t velra::game::vacation::shop_message_text(const uint8_t* base, int32_t message) {
  return ui_text::localized_text(base, message, ui_text::player_language(base));
}

void velra::game::vacation::apply_shop_variant(uint8_t* base, uint32_t index, uint16_t asset) {
  const uint32_t girl = items::current_girl(base);
  const auto kind = static_cast<uint8_t>(vacation::visit_state(base).shop_list);
  const uint8_t code = guest::load_u8(base, kCustomisationCodes + kind);
  if (girl >= items::kGirlCount || index >= items::kListEntries) return;
  items::ItemEntry& e = items::entry(base, girl, index);
  if (e.id.get() == items::kEmptyId || e.state != 0 || code > 12) return;
  guest::store_u16(base, items::entry_address(girl, index) + 6, asset);
  e.state = static_cast<uint8_t>(code + 7);
}

// Sets the shop list r3 up for the page on show: the asset slots of the
// previous content stopped, the list laid out and reset, the page's assets
// requested with message sequence 0 waiting for them, and the entry under the
// cursor previewed.
PPC_FUNC_IMPL(__imp__sub_826D7860) {
  const uint32_t list = guest::r32(ctx.r3);
  // The word is read again after every stop: a stop may release slots.
  const auto in_use = [base] {
    return static_cast<int32_t>(guest::load_u32(base, kAssetSlotsInUse));
  };
  for (int32_t i = 0; i < in_use() - 1; ++i) {
    if (i == static_cast<int32_t>(kSkippedAssetSlot)) continue;
    ctx.r3 = static_cast<uint32_t>(i);
    ctx.r4 = 0;
    sub_8266F498(ctx, base);
  }
  const uint32_t layout = guest::load_u32(base, list + offsetof(ui::UiList, element));
  guest::store_u32(base, layout + 12, guest::load_u32(base, kLayoutA));
  guest::store_u32(base, layout + 16, guest::load_u32(base, kLayoutB));
  const uint8_t bytes[4] = {0, 1, 5, 5};
  for (uint32_t k = 0; k < 4; ++k) guest::store_u8(base, layout + 20 + k, bytes[k]);
  guest::store_u32(base, layout + 4, guest::load_u32(base, kLayoutA));
  guest::store_u32(base, layout + 8, guest::load_u32(base, kLayoutC));
  auto& l = guest::at<ui::UiList>(base, list);
  l.mode = 1;
  auto& visit = vacation::visit_state(base);
  const int32_t facility = visit.place;
  l.flag28 = 0;
  l.count = page_entries(base, facility, visit.shop_page);
  ctx.r3 = list;
  sub_824C6AF0(ctx, base);
  l.timing66 = 3;
  l.timing68 = 7;
  l.timing64 = 10;
  visit.variant_asset = 0xFFFF;
  ctx.r3 = guest::sign_extend(facility);
  sub_826B6EF8(ctx, base);
  velra::game::vacation::wait_for_page_assets(ctx, base);
  const int32_t count = l.count.get();
  const int32_t position = count > 0 ? (l.position.get() + l.first.get()) % count : 0;
  ctx.r3 = 0;
  ctx.r4 = static_cast<uint32_t>(position);
  ctx.r5 = guest::sign_extend(-1);
  sub_826B8190(ctx, base);
}

// The shop page on show (byte 0x82E5404C).
PPC_FUNC_IMPL(__imp__sub_826D7A80) { ctx.r3 = guest::load_u8(base, 0x82E5404C); }

// r3 = position: the name text of the item there (the empty text for an
// empty entry).
PPC_FUNC_IMPL(__imp__sub_826E3C58) {
  const uint32_t id = shop_item(base, static_cast<int32_t>(guest::r32(ctx.r3)));
  if (id >= records::kItemIds) {
    ctx.r3 = items::kEmptyText;
    return;
  }
  ctx.r3 = id;
  sub_825035F0(ctx, base);
}

// r3 = position: the price word (+8) of the item's definition (0 for an
// empty entry).
PPC_FUNC_IMPL(__imp__sub_826E3CE8) {
  const uint32_t id = shop_item(base, static_cast<int32_t>(guest::r32(ctx.r3)));
  ctx.r3 =
      id < records::kItemIds ? guest::load_u32(base, items::definition_address(base, id) + 8) : 0;
}
