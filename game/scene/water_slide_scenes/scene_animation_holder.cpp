// A two-word reset of a scene record's pair of fields at +4 and +8, and the
// publish of the identity as camera matrix 2.
#include "core/engine/shader_state.h"
#include "scene/location_scenes/node_hierarchy.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kFirstWord = 4;
constexpr uint32_t kSecondWord = 8;

constexpr uint32_t kMatrixSlots = 0x83DC7260;
constexpr uint32_t kIdentitySlot = 2;
constexpr uint32_t kPublishMatrix = 0x82740E08;
constexpr uint32_t kDisplayStateEntry = 0x8254B018;

}  // namespace

// r3 = the record: clears its words +4 and +8.
PPC_FUNC_IMPL(__imp__sub_82606320) {
  const uint32_t record = guest::r32(ctx.r3);
  guest::store_u32(base, record + kFirstWord, 0);
  guest::store_u32(base, record + kSecondWord, 0);
}

// After the display-state entry (r3 = 0), the identity becomes matrix 2 of the camera
// matrix slots: rows 0 to 2 by value in r5..r10, row 3 at r1 + 80.
PPC_FUNC_IMPL(__imp__sub_82606330) {
  ctx.r3 = 0;
  guest::call_indirect(ctx, base, kDisplayStateEntry);
  guest::Frame frame(ctx, base, 0x70);
  ctx.r3 = kMatrixSlots;
  ctx.r4 = kIdentitySlot;
  velra::game::engine::pass_matrix(ctx, base, velra::game::location_scenes::kIdentityMatrix, 2);
  guest::call_indirect(ctx, base, kPublishMatrix);
}
