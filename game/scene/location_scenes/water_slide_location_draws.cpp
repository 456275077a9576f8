// The water-slide location object's element draws: the default draw of one
// element at the identity, and the render-queue callback that draws element
// 46 with the object's effect command appended to its command list.
#include "core/engine/shader_state.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/node_hierarchy.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/prop_draw_helpers.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

constexpr uint32_t kPublishTransform = 0x82740E08;
constexpr uint32_t kScratchAllocate = 0x8275A6E0;
constexpr uint32_t kQueuePropCommand = 0x825B49E8;  // r4 = the command list, r5 = 0
constexpr uint32_t kQueueModelDraw = 0x825B3F78;
constexpr uint32_t kPublishedSlot = 2;
constexpr uint32_t kEffectElement = 46;
constexpr uint32_t kEffectCommandClass = 0x823C0B9C;
constexpr uint32_t kEffectCommandSize = 12;
constexpr uint16_t kListDraw = 2;

constexpr PropDrawHelperRow kWaterSlideElementDraw{.highlighted = false, .identity_matrix = true};

// The element's effect command: its class, no next command, the scene object
// as its argument; a failed allocation appends nothing.
void append_effect_command(PPCContext& ctx, uint8_t* base, uint32_t list, uint32_t object) {
  ctx.r3 = kEffectCommandSize;
  guest::call_indirect(ctx, base, kScratchAllocate);
  const uint32_t command = guest::r32(ctx.r3);
  if (command == 0) return;
  guest::store_u32(base, command, kEffectCommandClass);
  guest::store_u32(base, command + 4, 0);
  guest::store_u32(base, command + 8, object);
  animation_evaluators::append_command(base, list, command);
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Default element draw: r3 = the element.
PPC_FUNC_IMPL(__imp__sub_825F4FC8) { prop_draw_helper(ctx, base, kWaterSlideElementDraw); }

// Render-queue callback: r4 = the scene object; r3 is not read. The identity
// goes into transform slot 2, then element 46 is drawn through a command list
// of its own that carries the effect command.
PPC_FUNC_IMPL(__imp__sub_825F5B08) {
  const uint32_t object = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t list = frame.local(0x90);
  velra::game::engine::pass_matrix(ctx, base, kIdentityMatrix, 2);
  ctx.r3 = velra::game::engine::kTransformSlots;
  ctx.r4 = kPublishedSlot;
  guest::call_indirect(ctx, base, kPublishTransform);

  const uint32_t element = scene_prop(base, object, kEffectElement);
  auto& e = guest::at<ScenePropObject>(base, element);
  e.draw_word = 0;
  e.draw_variant = kListDraw;
  guest::store_u32(base, list, 0);
  guest::store_u32(base, list + 4, 0);
  ctx.r3 = element;
  ctx.r4 = list;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, kQueuePropCommand);
  append_effect_command(ctx, base, list, object);
  ctx.r3 = element;
  ctx.r4 = list;
  guest::call_indirect(ctx, base, kQueueModelDraw);
}
