// The shop pages and the stock table: emptied and built for a new game, slots
// written and sales recorded by the purchase code, and the look-ups the
// assortment builders draw from (items by position over a girl's ranges, a
// random item of an item set).
#include <bit>

#include "core/shops/shops.h"

using namespace velra::game;
using namespace velra::game::items;
using namespace velra::game::shops;

// Empties the 12 pages of shops 0 to 2 and fills the stock table from the
// items' initial stock.
PPC_FUNC_IMPL(__imp__sub_82505480) {
  for (uint32_t s = 0; s < 3; ++s) {
    for (uint32_t page = 0; page < 4; ++page) {
      for (uint32_t p = 0; p < kSlots; ++p) empty_entry(slot(base, s, page, p));
    }
  }
  for (uint32_t id = 0; id < kItemIds; ++id) {
    guest::store_u8(base, kStockTable + id, static_cast<uint8_t>(definition(base, id).stock.get()));
  }
}

// Writes slot (shop r3, page r8, position r4) with item r5, state r6 and count
// r7; a count of 0 records a sale: one unit of positive stock goes, and the
// slot shows the item sold out once none is left (item 626 also while the
// current girl holds 99 units). -1 for a shop above 2.
PPC_FUNC_IMPL(__imp__sub_82505618) {
  const uint32_t shop = r32(ctx.r3) & 0xFFFF;
  const uint32_t position = r32(ctx.r4);
  const uint32_t id = r32(ctx.r5) & 0xFFFF;
  const uint8_t state = static_cast<uint8_t>(ctx.r6);
  const int16_t count = static_cast<int16_t>(ctx.r7);
  const uint32_t page = r32(ctx.r8);
  if (shop > 2) {
    ctx.r3 = sign_extend(-1);
    return;
  }
  ItemEntry& s = slot(base, shop, page, position);
  if (count != 0) {
    write_slot(base, s, id, state, count);
    ctx.r3 = 1;
    return;
  }
  int8_t left = stock(base, id);
  if (left > 0) guest::store_u8(base, kStockTable + id, static_cast<uint8_t>(--left));
  if (left == 0) write_slot(base, s, id, 1, 0);
  if (id == 626) {
    ctx.r3 = 626;
    sub_82504EA8(ctx, base);
    if (r32(ctx.r3) >= 99) write_slot(base, s, 626, 1, 0);
  }
  ctx.r3 = 1;
}

// Item at position r3 over the current girl's shop ranges, else 0xFFFF.
PPC_FUNC_IMPL(__imp__sub_825058D0) {
  uint32_t position = r32(ctx.r3);
  const uint32_t girl = current_girl(base);
  for (uint32_t k = 0; girl < kGirlCount && k < 12; ++k) {
    const ItemRange& r = range(base, girl, k);
    const int32_t count = r.count;
    if (r.shop.get() == 0 || count <= 0) continue;
    if (position < static_cast<uint32_t>(count)) {
      ctx.r3 = sign_extend(r.first.get() + static_cast<int32_t>(position));
      return;
    }
    position -= static_cast<uint32_t>(count);
  }
  ctx.r3 = 0xFFFF;
}

// Item at position r4 over girl r3's ranges without the shop flag, leaving
// out the range of her signature outfit; 0xFFFF beyond the last.
PPC_FUNC_IMPL(__imp__sub_82505740) {
  const uint32_t girl = r32(ctx.r3) & 0xFF;
  const int32_t position = static_cast<int32_t>(ctx.r4);
  const int32_t signature = static_cast<int32_t>(signature_outfit(base, girl));
  auto counts = [&](const ItemRange& r) {
    return r.shop.get() == 0 && r.count.get() != 0 && r.first.get() != signature;
  };
  int32_t total = 0;
  for (uint32_t k = 0; k < 12; ++k) {
    if (counts(range(base, girl, k))) total += range(base, girl, k).count.get();
  }
  ctx.r3 = 0xFFFF;
  if (position >= total) return;
  int32_t left = position;
  for (uint32_t k = 0; k < 12; ++k) {
    const ItemRange& r = range(base, girl, k);
    if (!counts(r)) continue;
    if (left < r.count.get()) {
      ctx.r3 = sign_extend(r.first.get() + left);
      return;
    }
    left -= r.count.get();
  }
}

// A random item of set 3 x r3 + r4 that the current girl has not obtained yet
// (any item of it when she has them all).
PPC_FUNC_IMPL(__imp__sub_825059A8) {
  const uint32_t set = 3 * r32(ctx.r3) + r32(ctx.r4);
  const uint32_t girl = current_girl(base);
  const uint32_t field = (girl < kGirlCount && set < 9)
                             ? static_cast<uint32_t>(set_bits(base, girl) >> (7 * set)) & 0x7F
                             : 0;
  uint32_t k = random_below(ctx, base, 7);
  if (field != 0x7F) {
    // A generator stuck on obtained items must not hold the shop up: after
    // kDrawLimit draws the first item not obtained is taken.
    for (uint32_t draws = 1; (field >> k) & 1; ++draws) {
      if (draws == kDrawLimit) {
        k = static_cast<uint32_t>(std::countr_one(field));
        break;
      }
      k = random_below(ctx, base, 7);
    }
  }
  ctx.r3 = kFirstSetItem + 7 * set + k;
}

// 3 for 1, 2 for 2 and 8, else 1.
PPC_FUNC_IMPL(__imp__sub_82505220) {
  const uint16_t value = static_cast<uint16_t>(ctx.r3);
  ctx.r3 = value == 1 ? 3 : (value == 2 || value == 8) ? 2 : 1;
}
