// The vacation mode's four shops: pages of 15 slots in the item-entry layout
// (shops 0 to 2 with four pages, shop 3 with two), the stock table of one
// signed byte per item id, and the item sets 628 to 690.
#pragma once

#include "core/items/items.h"

namespace velra::game::shops {

using items::ItemEntry;

constexpr uint32_t kShopTable = 0x83420F18;         // shops 0-2: 4 pages of 15 slots
constexpr uint32_t kSpecialShopTable = 0x83420D38;  // shop 3: 2 pages of 15 slots
constexpr uint32_t kStockTable = 0x834209F8;        // one signed byte per item id 0..793
constexpr uint32_t kItemIds = 794;
constexpr uint32_t kSlots = 15;
constexpr uint32_t kFirstSetItem = 628;

inline uint32_t slot_address(uint32_t shop, uint32_t page, uint32_t position) {
  return shop == 3 ? kSpecialShopTable + 16 * (15 * page + position)
                   : kShopTable + 16 * (60 * shop + 15 * page + position);
}
inline ItemEntry& slot(uint8_t* base, uint32_t shop, uint32_t page, uint32_t position) {
  return guest::at<ItemEntry>(base, slot_address(shop, page, position));
}
inline int8_t stock(const uint8_t* base, uint32_t id) {
  return static_cast<int8_t>(guest::load_u8(base, kStockTable + id));
}
// A slot showing id with the given state and count.
inline void write_slot(uint8_t* base, ItemEntry& s, uint32_t id, uint8_t state, int16_t count) {
  s.id = static_cast<uint16_t>(id);
  s.state = state;
  s.count = count;
  s.order = 0xFF;
  s.definition = items::definition_address(base, id);
  s.own_slot = 0xFF;
  s.shared_slot = 0xFF;
}
// The girl's u64 of obtained set items (bit n for item 628 + n).
inline uint64_t set_bits(const uint8_t* base, uint32_t girl) {
  return guest::load_u64(base, items::profile_field(items::kSetItemBits, girl));
}

// Draws after which a draw loop stops waiting for an acceptable value and
// takes the first one in order, so that a generator stuck on one value (an
// unseeded one gives the same value for ever) cannot hold a shop up.
inline constexpr uint32_t kDrawLimit = 100'000;

// random(n) of the engine's shared generator: a number 0 to n - 1. The bound
// is passed by address, in a word of the caller's frame.
inline uint32_t random_below(PPCContext& ctx, uint8_t* base, int32_t n) {
  guest::Frame frame(ctx, base, 0x60);
  const uint32_t bound = frame.local(0x50);
  guest::store_u32(base, bound, static_cast<uint32_t>(n));
  ctx.r3 = bound;
  sub_8273FB98(ctx, base);
  return r32(ctx.r3);
}

}  // namespace velra::game::shops
