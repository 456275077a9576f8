// Binding of a rig's 18 sub-objects to the rig's model asset.
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/rig_pose.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kRigAsset = 774;
constexpr uint32_t kAssetSlotOf = 0x8266F6A8;       // r3 = asset id, r4 = variant
constexpr uint32_t kAssetSlotCount = 0x833B8D98;    // s32
constexpr uint32_t kAssetBuffers = 0x834262E8;      // one word per slot
constexpr uint32_t kCameraRecords = 0x83C21AF0;     // the pool the sub-objects' records come from
constexpr uint32_t kTakeCameraRecord = 0x82546CD0;  // r3 = the pool; 0 when none is free
constexpr uint32_t kMakeCameraRecord = 0x82546BA0;  // r3 = the pool
constexpr uint32_t kMarkParts = 0x825B4D90;

void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Binds the 18 sub-objects from r3 to the loaded model asset 774; r3 = 1, or
// 0 when the asset has no slot or buffer (nothing touched). Each sub-object
// loads from the buffer (slot 2), resets (slot 4), takes its index, draw
// variant 1, draw word 0, word +24 255 and flags 0, has every part mark
// cleared and takes a camera record of the pool.
PPC_FUNC_IMPL(__imp__sub_82619400) {
  const uint32_t parts = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  ctx.r4 = 255;
  call(ctx, base, kAssetSlotOf, kRigAsset);
  const auto slot = static_cast<int32_t>(guest::r32(ctx.r3));
  const auto count = static_cast<int32_t>(guest::load_u32(base, kAssetSlotCount));
  const uint32_t buffer =
      slot == -1 || slot > count ? 0 : guest::load_u32(base, kAssetBuffers + 4 * slot);
  if (buffer == 0) {
    ctx.r3 = 0;
    return;
  }
  for (uint32_t i = 0; i < kRigSubObjectCount; ++i) {
    const uint32_t e = parts + kRigSubObjectStride * i;
    ctx.r4 = buffer;
    guest::call_virtual(ctx, base, e, 2);
    guest::call_virtual(ctx, base, e, 4);
    auto& prop = guest::at<ScenePropObject>(base, e);
    guest::store_u32(base, e + 20, i);
    prop.draw_variant = 1;
    prop.draw_word = 0;
    prop.word24 = 255;
    prop.flags = 0;
    ctx.r4 = 0;
    ctx.r5 = guest::sign_extend(-1);
    call(ctx, base, kMarkParts, e);
    call(ctx, base, kTakeCameraRecord, kCameraRecords);
    uint32_t record = guest::r32(ctx.r3);
    if (record == 0) {
      call(ctx, base, kMakeCameraRecord, kCameraRecords);
      record = guest::r32(ctx.r3);
    }
    guest::store_u32(base, e + 16, record);
  }
  ctx.r3 = 1;
}
