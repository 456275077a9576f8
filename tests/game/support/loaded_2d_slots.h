// For tests of screens that poll or wait for their 2D texture slots: a slot
// whose current variant names a given resource and whose content lies at a
// given place, and that resource finished loading there.
#pragma once

#include "guest.h"
#include "load_queue_world.h"
#include "ui/drawing_2d/resource_slots.h"
#include "velra_pch.h"

namespace velra::test {

// Slot `slot`'s current variant names resource `id` (its id list at `ids`)
// and its content lies at `where`.
inline void place_2d_slot(uint8_t* base, uint32_t slot, uint32_t ids, uint16_t id, uint32_t where) {
  namespace d2 = game::drawing_2d;
  d2::Resource2DSlotInfo& info = d2::slot_info(base, slot);
  info.ids = ids;
  guest::store_u32(base, ids + 4 * uint32_t{info.variant}, id);
  d2::slot_record(base, slot).content = where;
}

// place_2d_slot, and the resource recorded as loaded at `where` with `size`
// bytes (the loaded-resource table needs a free record).
inline void put_loaded_2d_slot(uint8_t* base, uint32_t slot, uint32_t ids, uint16_t id,
                               uint32_t where, uint32_t size) {
  place_2d_slot(base, slot, ids, id, where);
  put_loaded_resource(base, id, where, size);
}

// The minigame title card's 2D slots 11 and 12, registered and placed: slot
// 11 at the start of sub-area 3 and slot 12 behind it, at slot 11's size
// rounded up to whole pages; the card's group has no entries. With `loaded`,
// both resources have finished loading at their places.
namespace title_card {
constexpr uint32_t kRefs = 0x82BFC920, kRefArrays = 0x83E20000, kGroupTable = 0x8221860C;
constexpr uint32_t kSubArea3 = 0x40300000, kIds = 0x83E21000;
constexpr uint32_t kSlot11Size = 0x1801, kSlot12Place = kSubArea3 + 0x2000;
}  // namespace title_card

inline void set_title_card_loads(uint8_t* base, bool loaded) {
  namespace tc = title_card;
  set_up_free_load_queue(base);
  if (!loaded) return;
  put_loaded_resource(base, 0x30B, tc::kSubArea3, tc::kSlot11Size);
  put_loaded_resource(base, 0x30C, tc::kSlot12Place, 0x1000);
}

inline void place_title_card_slots(uint8_t* base, bool loaded) {
  namespace tc = title_card;
  namespace d2 = game::drawing_2d;
  for (uint32_t slot : {11u, 12u}) {
    guest::store_u32(base, tc::kRefs + 4 * slot, tc::kRefArrays + 64 * slot);
    guest::store_u32(base, tc::kRefArrays + 64 * slot, 0x1111);
  }
  for (uint32_t k = 0; k < 9; ++k) guest::store_u32(base, tc::kGroupTable + 4 * k, 0xFFFFFFFF);
  guest::store_u32(base, d2::kResource2DArea + 8 * 3, tc::kSubArea3);
  d2::slot_info(base, 11).size = tc::kSlot11Size;
  place_2d_slot(base, 11, tc::kIds, 0x30B, tc::kSubArea3);
  place_2d_slot(base, 12, tc::kIds + 16, 0x30C, tc::kSlot12Place);
  set_title_card_loads(base, loaded);
}

}  // namespace velra::test
