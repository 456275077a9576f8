// The instance set of a location scene class over its rows.
#include "scene/location_scenes/instance_set_setup.h"

#include "guest.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

// Fills the guest tables of an instance set from its row, links them into the set, then calls the
// guest set-up routine with the set, the object's word at +36 and the object. The tables are
// written first, so they are complete when the routine runs.
constexpr uint32_t kStorageEntries = 3;
constexpr uint32_t kStorageUnits = 30;
constexpr uint32_t kStorageDataStride = 48;
constexpr uint32_t kInstanceSetSetup = 0x825A4210;

}  // namespace

void instance_set_setup(PPCContext& ctx, uint8_t* base, uint32_t object,
                        const InstanceSetRow& row) {
  using guest::load_u32;
  using guest::store_u32;
  for (uint32_t k = 0; k < row.count; ++k) {
    // Records are 40 bytes apart, so index 3 gives the loaded base plus 120.
    store_u32(base, row.pointers + 4 * k,
              load_u32(base, kSharedObjectRecords) + 40 * load_u32(base, row.indices + 4 * k));
  }
  store_u32(base, row.set + 8, row.pointers);
  store_u32(base, row.set + 12, row.count);
  store_u32(base, row.set + 28, row.records);
  for (uint32_t k = 0; k < kStorageEntries; ++k) {
    // The buffer word at +0 of each entry is left untouched here. Entry 2 gets its units at +28
    // and, at +32, the address storage_data + 96.
    store_u32(base, row.storage + 12 * k + 4, kStorageUnits);
    store_u32(base, row.storage + 12 * k + 8, row.storage_data + kStorageDataStride * k);
  }
  ctx.r3 = row.set;
  ctx.r4 = load_u32(base, object + 36);
  ctx.r5 = object;
  guest::call_indirect(ctx, base, kInstanceSetSetup);
}

}  // namespace velra::game::location_scenes
