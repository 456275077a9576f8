// The rig's step of class C's scene start.
#include "guest.h"
#include "scene/location_scenes/rig_pose.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

// Slot 2 of each of the 18 rig sub-objects with r4 = 0, in ascending order;
// then the asset binding over the same sub-objects (its answer is not used: an
// unloaded asset leaves them as they are and the start goes on); then the
// first character's word and 0 into the character parameter block.
void reset_rig_sub_objects(PPCContext& ctx, uint8_t* base, uint32_t) {
  for (uint32_t i = 0; i < kRigSubObjectCount; ++i) {
    ctx.r4 = 0;
    guest::call_virtual(ctx, base, kRigSubObjects + kRigSubObjectStride * i, 2);
  }
  ctx.r3 = kRigSubObjects;
  guest::call_indirect(ctx, base, kBindRigAsset);
  guest::store_u32(base, kCharacterParameters, guest::load_u16(base, kLeadCharacterWord));
  guest::store_u32(base, kCharacterParameters + 4, 0);
}

}  // namespace velra::game::location_scenes
