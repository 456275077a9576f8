// The shop screen of the vacation mode: the page the screen shows, and the
// name and price of the item at a position of that page. Main thread only.
#include "core/items/items.h"
#include "core/main_loop/main_loop.h"
#include "vacation/vacation_records/vacation_visit_state.h"

using namespace velra::game;

namespace {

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
