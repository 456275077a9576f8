// The instance set of a location scene class: its item pointers into the
// slot's shared object records, its three storage entries and its item
// records, handed to the instance-set set-up, which lays the storage out at
// the object's arena cursor.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

struct InstanceSetRow {
  uint32_t set;       // the instance set: +8 item pointers, +12 count, +28 item records
  uint32_t pointers;  // one item pointer per item
  uint32_t indices;   // the shared record number of each item
  uint32_t count;
  uint32_t storage;       // three 12-byte entries {buffer, units, data}
  uint32_t storage_data;  // the first entry's data; the others follow 48 bytes apart
  uint32_t records;       // the item records
};

// With r3 = the scene object (its slot +36).
void instance_set_setup(PPCContext& ctx, uint8_t* base, uint32_t object, const InstanceSetRow& row);

}  // namespace velra::game::location_scenes
