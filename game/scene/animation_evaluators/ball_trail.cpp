// Preparation and reset of a ball trail's draw object: the trail draws the
// model of asset slot 16 through the draw object embedded in its record,
// bound on first use and given the location's camera preset.
#include "scene/animation_evaluators/ball_trail.h"

#include "velra_pch.h"

using namespace velra::game::animation_evaluators;

namespace {

// Fields of the draw object (a scene object's 40-byte draw record).
constexpr uint32_t kObjectDrawFlags = 8;        // 16-bit
constexpr uint32_t kObjectQueueKey = 12;        // 32-bit
constexpr uint32_t kObjectCamera = 16;          // CameraRecord address
constexpr uint32_t kObjectPartIndex = 20;       // 32-bit
constexpr uint32_t kObjectFactorSlot = 24;      // 255 = none
constexpr uint32_t kObjectOptionBits = 28;      // 32-bit
constexpr uint32_t kModelMethod = 4 / 4;        // 0 while the object has no model
constexpr uint32_t kBindMethod = 8 / 4;         // r4 = a model buffer, 0 to unbind
constexpr uint32_t kFirstModelMethod = 16 / 4;  // right after the object first has a model

// The buffer of asset slot 16 (entry 16 of the asset-slot buffer table).
constexpr uint32_t kTrailModelBuffer = 0x834262E8 + 4 * 16;

// The location camera presets: a location group per location, per group and
// variant a list of preset numbers and its count, 352-byte presets.
constexpr uint32_t kLocationIndex = 0x833B745F;   // byte
constexpr uint32_t kLocationGroups = 0x833B851C;  // byte per location
constexpr uint32_t kLocationGroupCount = 44;
constexpr uint32_t kSceneView = 0x83C21AF0;
constexpr uint32_t kSceneViewVariant = kSceneView + 0x28;
constexpr uint32_t kSceneViewEntry = kSceneView + 0x2C;
constexpr uint32_t kPresetLists = 0x82B96FA8;
constexpr uint32_t kPresetCounts = 0x82B97268;
constexpr uint32_t kPresets = 0x82B8FF40;
constexpr uint32_t kPresetSize = 352;

// The object's model word through its method +4 (0 while it has none).
uint32_t object_model(PPCContext& ctx, uint8_t* base, uint32_t object) {
  guest::call_virtual(ctx, base, object, kModelMethod);
  return guest::r32(ctx.r3);
}

// The camera preset of the current location for the scene view's variant and
// entry; a group beyond the table is group 0 and an entry beyond its list
// entry 0.
uint32_t location_preset(const uint8_t* base) {
  uint32_t group = guest::load_u8(base, kLocationGroups + guest::load_u8(base, kLocationIndex));
  if (group >= kLocationGroupCount) group = 0;
  const uint32_t variant = guest::load_u32(base, kSceneViewVariant);
  int32_t entry = static_cast<int32_t>(guest::load_u32(base, kSceneViewEntry));
  const uint32_t slot = 16 * group + 4 * variant;
  const int32_t count = static_cast<int32_t>(guest::load_u32(base, kPresetCounts + slot));
  if (entry >= count) entry = 0;
  const uint32_t list = guest::load_u32(base, kPresetLists + slot);
  const uint32_t preset = guest::load_u32(base, list + 4 * static_cast<uint32_t>(entry));
  return kPresets + kPresetSize * preset;
}

}  // namespace

// Prepares a ball trail's draw object: r3 = BallTrail. Without a chosen
// object the embedded one is taken; while the object has no model the
// embedded object is offered the buffer of asset slot 16, and once it has one
// its drawing fields start afresh (flags 1, no factor slot, part 0), its
// part's camera words are cleared and it gets the location's camera preset.
// Returns r3 = 1 when the object has a model, else 0; retried every frame
// until the asset is loaded.
PPC_FUNC_IMPL(__imp__sub_825B9330) {
  const uint32_t record = guest::r32(ctx.r3);
  auto& trail = guest::at<BallTrail>(base, record);
  const uint32_t embedded = record + kEmbeddedObject;
  if (trail.draw_object == 0) trail.draw_object = embedded;

  if (object_model(ctx, base, trail.draw_object) == 0) {
    ctx.r4 = guest::load_u32(base, kTrailModelBuffer);
    guest::call_virtual(ctx, base, embedded, kBindMethod);
    if (object_model(ctx, base, embedded) != 0) {
      guest::call_virtual(ctx, base, embedded, kFirstModelMethod);
      guest::store_u32(base, embedded + kObjectPartIndex, 0);
      guest::store_u16(base, embedded + kObjectDrawFlags, 1);
      guest::store_u32(base, embedded + kObjectQueueKey, 0);
      guest::store_u32(base, embedded + kObjectFactorSlot, 255);
      guest::store_u32(base, embedded + kObjectOptionBits, 0);
      ctx.r3 = embedded;
      ctx.r4 = 0;
      sub_825B4D90(ctx, base);
      guest::store_u32(base, embedded + kObjectCamera, location_preset(base));
      trail.draw_object = embedded;
    }
  }

  ctx.r3 = object_model(ctx, base, trail.draw_object) != 0 ? 1 : 0;
}

// Resets a ball trail: r3 = BallTrail. Unbinds the embedded draw object and
// prepares it again (which binds it at once when the asset is there), then
// sets N from the game image, C = 9 transforms and S = 4 samples. The trail
// state itself is left as it is. r3 is the preparation's result.
PPC_FUNC_IMPL(__imp__sub_825B97C0) {
  const uint32_t record = guest::r32(ctx.r3);
  auto& trail = guest::at<BallTrail>(base, record);
  trail.draw_object = 0;
  ctx.r4 = 0;
  guest::call_virtual(ctx, base, record + kEmbeddedObject, kBindMethod);
  ctx.r3 = record;
  sub_825B9330(ctx, base);
  trail.steps_per_interval = image_float(base, kStepsPerSample);
  trail.capacity = kTrailTransformSlots;
  trail.sample_count = kTrailRingSlots;
}
