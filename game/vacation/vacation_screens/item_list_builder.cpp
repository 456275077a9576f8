// The item screen's five lists, built from the 48 listed slots of the current
// girl's item row with the filter of the screen mode: list 0 wearables (type
// 2), list 1 type 5, list 3 unopened items (kinds 7 to 19), list 2 the rest,
// and list 4 the type-12 items, which outside mode 4 are also in list 2.
// Each list gets 12 rows a page. Without a current girl every list is empty.
#include "vacation/vacation_screens/item_screen.h"
#include "velra_pch.h"

using namespace velra::game;
using namespace velra::game::vacation;

namespace {

using guest::r32;

constexpr uint32_t kPresentMode1 = 1, kPresentMode2 = 2, kCraftMode = 4, kShopMode = 5;

// Modes that show the listed items only; the others show the free slots of
// the girl's row as empty rows too.
bool counts_items_only(uint32_t mode) { return mode == 1 || mode == 2 || mode == 4 || mode == 5; }

}  // namespace

// Rebuilds the item screen's lists and their pages: +156 = the current
// girl's used entries (sub_826CC1C8); each list's slots are stored in slot
// order after the lists before it, and a current page past the list's last
// page is pulled back to it.
PPC_FUNC_IMPL(__imp__sub_826E83B8) {
  sub_826CC1C8(ctx, base);
  const uint32_t total = r32(ctx.r3) & 0xFF;
  InventoryScreenRecord& r = inventory_screen(base);
  r.byte156 = static_cast<uint8_t>(total);
  uint32_t stored = 0;
  for (uint32_t list = 0; list < kItemScreenLists; ++list) {
    uint32_t count = 0;
    r.starts[list] = static_cast<uint8_t>(stored);
    for (uint32_t slot = 0; slot < kListedSlots; ++slot) {
      ctx.r3 = list;
      ctx.r4 = slot;
      ctx.r5 = r.mode;
      sub_826E9C18(ctx, base);
      if (r32(ctx.r3) == 0 || stored >= sizeof(r.ring)) continue;
      r.ring[stored++] = static_cast<uint8_t>(slot);
      ++count;
    }
    r.counts[list] = static_cast<int8_t>(count);
    int32_t rows = static_cast<int32_t>(count);
    if (!counts_items_only(r.mode))
      rows += static_cast<int32_t>(kListedSlots) - static_cast<int32_t>(total);
    const int32_t pages = (rows - 1) / static_cast<int32_t>(kPageRows) + 1;
    r.page_counts[list] = static_cast<uint8_t>(pages);
    if (r.list_pages[list] >= static_cast<uint8_t>(pages))
      r.list_pages[list] = static_cast<uint8_t>(pages - 1);
  }
}

// List filter: r3 = list 0..4, r4 = slot 0..47 of the current girl's row,
// r5 = screen mode. r3 = 1 when the slot's entry belongs to the list in that
// mode: modes 1 and 2 keep only presents among the unopened items, mode 4
// lists type-12 items of opened kinds in list 4 alone, mode 5 lists the items
// of kind 0 that the shop buys back (sub_82504E38) for at most the girl's
// money at half their price.
PPC_FUNC_IMPL(__imp__sub_826E9C18) {
  const uint32_t list = r32(ctx.r3);
  const uint32_t slot = r32(ctx.r4) & 0xFF;
  const uint32_t mode = r32(ctx.r5) & 0xFF;
  const ItemSlot e =
      slot < kListedSlots ? current_item_slot(base, slot) : ItemSlot{items::kEmptyId, 0};
  if (e.id == items::kEmptyId) {
    ctx.r3 = 0;
    return;
  }
  const int32_t type = item_type_of(base, e.id);
  const bool unopened = unopened_kind(e.kind);
  if ((mode == kPresentMode1 || mode == kPresentMode2) && unopened) {
    ctx.r3 = e.id;
    ctx.r4 = e.kind;
    sub_826E52A0(ctx, base);
    if (r32(ctx.r3) == 0) {
      ctx.r3 = 0;
      return;
    }
  }
  if (mode == kCraftMode) {
    ctx.r3 = list == 4 && type == 12 && !unopened ? 1 : 0;
    return;
  }
  if (mode == kShopMode) {
    ctx.r3 = e.id;
    sub_82504E38(ctx, base);
    bool listed = r32(ctx.r3) != 0 && e.kind == 0 && type >= 0;
    if (listed) {
      const uint32_t definition = items::definition_address(base, e.id);
      const int32_t half_price = static_cast<int32_t>(guest::load_u32(base, definition + 8)) >> 1;
      sub_826ED880(ctx, base);
      const auto money = static_cast<int32_t>(guest::load_u32(base, r32(ctx.r3)));
      listed = money >= half_price;
    }
    if (!listed) {
      ctx.r3 = 0;
      return;
    }
  }
  uint32_t own;
  if (unopened) {
    own = 3;
  } else if (type == 2) {
    own = 0;
  } else if (type == 5) {
    own = 1;
  } else if (type == 12 && list == 4) {
    own = 4;
  } else {
    own = 2;
  }
  ctx.r3 = own == list ? 1 : 0;
}
