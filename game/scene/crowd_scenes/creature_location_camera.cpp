// CreatureLocation: the camera preset its location object selects for the
// current view mode, and the two render-queue callbacks that draw the
// location's six-part model under the location camera.
#include "scene/location_scenes/queue_commands.h"
#include "scene/scene_stages/scene_slots.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace scn = velra::game::scene;
using guest::load_u32;

constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kPresetLists = 0x82B96FA8;   // + 4g: the preset numbers of group g
constexpr uint32_t kPresetCounts = 0x82B97268;  // + 4g: their count
constexpr uint32_t kFirstGroup = 24;            // this location's group for view mode 0
constexpr uint32_t kPresets = 0x82B8FF40;
constexpr uint32_t kPresetSize = 352;
constexpr uint32_t kCompanions = 0x82B960E0;
constexpr uint32_t kCompanionSize = 48;
constexpr uint32_t kSelector = 72;
constexpr uint32_t kSetCamera = 0x82545A68;
constexpr uint32_t kSetCameraCompanion = 0x82545E98;

constexpr uint32_t kModel = 0x82E49890;
constexpr ls::CompositeCallbackRow kModelView{.location_presets = true,
                                              .composites = {kModel},
                                              .composite_count = 1,
                                              .location_presets_first = true,
                                              .track_preset = 0x8260C9B0};
constexpr ls::CompositeCallbackRow kModelSecondView{.location_presets = true,
                                                    .composites = {kModel},
                                                    .composite_count = 1,
                                                    .location_presets_first = true,
                                                    .track_preset = 0x8260C9B0,
                                                    .composite_draw = 0x825B0B30};

}  // namespace

// The camera preset that the current slot's location object selects (its
// signed word +72) from the list of group 24 + view mode becomes the active
// camera, with its companion record. A selector outside the list, negative
// ones included, takes the list's first preset.
PPC_FUNC_IMPL(__imp__sub_8260C9B0) {
  const uint32_t slot = guest::load_u8(base, scn::kActiveSlotByte);
  const uint32_t object =
      scn::location_scene_object(base, static_cast<int32_t>(scn::slot_location(base, slot)), slot);
  const auto selector = static_cast<int32_t>(load_u32(base, object + kSelector));
  const uint32_t group = kFirstGroup + load_u32(base, kViewMode);
  const auto count = static_cast<int32_t>(load_u32(base, kPresetCounts + 4 * group));
  const uint32_t index = selector >= 0 && selector < count ? static_cast<uint32_t>(selector) : 0;
  const uint32_t preset = load_u32(base, load_u32(base, kPresetLists + 4 * group) + 4 * index);

  guest::Frame frame(ctx, base, 0x200);
  const uint32_t camera = frame.local(0x50);
  const uint32_t companion = camera + kPresetSize;
  guest::copy_guest(base, camera, kPresets + kPresetSize * preset, kPresetSize);
  guest::copy_guest(base, companion, kCompanions + kCompanionSize * preset, kCompanionSize);
  ctx.r3 = camera;
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, kSetCamera);
  ctx.r3 = companion;
  guest::call_indirect(ctx, base, kSetCameraCompanion);
}

// Render-queue callback, r4 = the location object: the model drawn under the
// slot's location camera (or the track camera's preset).
PPC_FUNC_IMPL(__imp__sub_826093C0) { ls::composite_callback(ctx, base, kModelView); }

// The same with the model's second part-draw variant.
PPC_FUNC_IMPL(__imp__sub_82609448) { ls::composite_callback(ctx, base, kModelSecondView); }
