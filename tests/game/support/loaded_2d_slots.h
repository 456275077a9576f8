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

}  // namespace velra::test
