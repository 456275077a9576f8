// What the files of the vacation item screen share: its record, the rule by which a
// list position names a slot of the current girl's item row, and the entry
// of such a slot. The nine girls have rows in the item-list array; the codes
// for no girl (254, 255) have none, so their entries read as empty and
// nothing is taken from them. Main thread only.
#pragma once

#include <cstdint>

#include "core/items/items.h"
#include "vacation/vacation_records/inventory_screen_record.h"

namespace velra::game::vacation {

constexpr uint32_t kItemScreenLists = 5;
constexpr uint32_t kListedSlots = 48;  // the slots 0..47 the lists are made of
constexpr uint32_t kNoSlot = 48;       // read for a position past its list
constexpr uint32_t kPageRows = 12;
constexpr uint32_t kLastItemId = 793;

// The slot that position `position` of list `list` names: storage start plus
// position while the position lies below the list's count (a storage index
// from 48 on reads index 0), else kNoSlot. A list outside 0..4 has no
// positions.
inline uint32_t item_screen_slot(const InventoryScreenRecord& r, int32_t list, uint32_t position) {
  if (list < 0 || list >= static_cast<int32_t>(kItemScreenLists)) return kNoSlot;
  const auto l = static_cast<uint32_t>(list);
  if (position >= static_cast<uint8_t>(r.counts[l])) return kNoSlot;
  uint32_t at = r.starts[l] + position;
  if (at >= kListedSlots) at = 0;
  return r.ring[at];
}

// The current girl 0..8, or 254 / 255 for none.
inline uint32_t item_screen_girl(const uint8_t* base) { return items::current_girl(base); }

// What the screen reads of a slot of the current girl's row.
struct ItemSlot {
  uint16_t id;   // 0xFFFF empty
  uint8_t kind;  // kind byte +4
};
inline ItemSlot current_item_slot(uint8_t* base, uint32_t slot) {
  const uint32_t girl = item_screen_girl(base);
  if (girl >= items::kGirlCount || slot >= items::kListEntries) return {items::kEmptyId, 0};
  const items::ItemEntry& e = items::entry(base, girl, slot);
  return {e.id.get(), e.state};
}

// The type of an item id's definition, -1 for an id without one.
inline int32_t item_type_of(uint8_t* base, uint32_t id) {
  if (id > kLastItemId) return -1;
  const uint32_t definition = items::definition_address(base, id);
  if (definition == 0) return -1;
  return guest::load_u16(base, definition);
}

inline bool unopened_kind(uint32_t kind) { return kind >= 7 && kind <= 19; }

}  // namespace velra::game::vacation
