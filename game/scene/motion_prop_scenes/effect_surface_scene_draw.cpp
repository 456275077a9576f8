// EffectSurfaceScene's draw: its highlighted props, the scrolling screen
// rectangle, the water textures, and two queued callbacks that draw props 6
// and 0 under the identity transform.
#include "core/engine/shader_state.h"
#include "scene/animation_evaluators/animation_managers.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_textures.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_u32;
using guest::store_u32;

constexpr uint32_t kSurfaceProps = 0x82E38218;
constexpr uint32_t kPropSize = 40;
// Holds 17 prop numbers, not addresses. A number k maps to kSurfaceProps + 40 * k, so 3 gives
// 0x82E38218 + 120 = 0x82E38290. The scene's start places props from this same list, so editing it
// changes both placement and highlighting.
constexpr uint32_t kHighlightList = 0x82B7FDE0;
constexpr uint32_t kHighlightCount = 17;
constexpr uint32_t kImageZero = 0x823E9434;
constexpr uint32_t kImageUnit = 0x82063DE0;

constexpr uint32_t kScrollValue = 0x83DC8B98;
// The limit and the step are read from floats that other code of this scene reads too, the limit
// as the drop strength and the step as a particle parameter, so changing a stored value reaches
// further than the scroll.
constexpr uint32_t kScrollLimit = 0x821CE7D4;
constexpr uint32_t kScrollStep = 0x821CB0B8;
constexpr uint32_t kScreenRectangle = 0x824B72C0;
constexpr uint32_t kWaterFrameCount = 0x83DC8B9C;
constexpr uint32_t kWaterAnimated = 0x8398664C;
constexpr uint32_t kWaterFixed = 0x83986650;
constexpr uint32_t kWaterFixedCopy = 0x83986654;
constexpr uint32_t kParticleEntry = 0x8253A5B0;
constexpr uint32_t kPublishedSlot = 2;
constexpr uint32_t kMarkerCommand = 0x823C0A14;
constexpr uint32_t kDrawProp = 0x825B4458;
constexpr uint32_t kPublishTransform = 0x82740E08;
constexpr uint32_t kQueuePropCommand = 0x825B49E8;  // r4 = the command list, r5 = 0
constexpr uint32_t kScratchAllocate = 0x8275A6E0;
constexpr uint32_t kQueueModelDraw = 0x825B3F78;
constexpr uint32_t kSetPartWord = 0x825B4D90;  // word +56 of every part of the model

// 32-byte commands of list 6 whose +16 is a copy of the vector at 0x839BC290.
constexpr ls::QueueEntryRow kSurfaceObjectCommand{6, 0, 0x825E5CC8, 0, 0x839BC290};
// "First" means prop 0, not the order: the draw queues this command after the one for prop 6, in
// the same list.
constexpr ls::QueueEntryRow kSurfaceFirstPropCommand{6, 0, 0x825E4CD0, 0, 0x839BC290};

// A change of variant also clears draw_word, so the next draw never starts with the word left from
// the previous variant.
void set_variant(uint8_t* base, uint32_t prop, uint16_t variant) {
  auto& p = guest::at<ls::ScenePropObject>(base, prop);
  p.draw_variant = variant;
  p.draw_word = 0;
}

void draw_prop(PPCContext& ctx, uint8_t* base, uint32_t prop) {
  ctx.r3 = prop;
  ctx.r5 = 0;
  ctx.f1 = load_f32(base, kImageUnit);
  guest::call_indirect(ctx, base, kDrawProp);
}

void set_part_word(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t value) {
  ctx.r3 = prop;
  ctx.r4 = value;
  ctx.r5 = 0xFFFFFFFF;
  guest::call_indirect(ctx, base, kSetPartWord);
}

// The identity published into transform slot 2.
void publish_identity(PPCContext& ctx, uint8_t* base) {
  // The callbacks run later from the queue, when slot 2 may hold another draw's transform, so both
  // publish the identity themselves before touching their prop.
  engine::pass_matrix(ctx, base, velra::game::animation_evaluators::identity_matrix(), 2);
  ctx.r3 = engine::kTransformSlots;
  ctx.r4 = kPublishedSlot;
  guest::call_indirect(ctx, base, kPublishTransform);
}

}  // namespace

// Draw (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_825E4DC8) {
  const uint32_t object = guest::r32(ctx.r3);
  for (uint32_t k = 0; k < kHighlightCount; ++k) {
    const uint32_t prop = kSurfaceProps + kPropSize * load_u32(base, kHighlightList + 4 * k);
    auto& p = guest::at<ls::ScenePropObject>(base, prop);
    // Bit 0, part word 1 and variant 2 must be in place before the draw call and are taken back
    // right after it. They are cleared, not restored: a prop that came in with bit 0 set or with
    // another variant leaves with 0. A prop listed twice is simply drawn twice.
    p.flags = p.flags | 1u;
    set_part_word(ctx, base, prop, 1);
    set_variant(base, prop, 2);
    draw_prop(ctx, base, prop);
    set_variant(base, prop, 0);
    p.flags = p.flags & ~1u;
    set_part_word(ctx, base, prop, 0);
  }

  float v = load_f32(base, kScrollValue);
  // The test comes before the step, so the stored value can pass the limit for one frame, and the
  // restart shows zero plus one step. With a limit of 10, a step of 3 and a zero of 0, the value 9
  // becomes 12, and the next frame gives 3.
  if (v > load_f32(base, kScrollLimit)) v = load_f32(base, kImageZero);
  v = v + load_f32(base, kScrollStep);
  guest::store_f32(base, kScrollValue, v);
  // The same v goes into all four lanes with the same sign, so the rectangle moves without
  // changing its size.
  engine::set_vreg(ctx, 1,
                   {v - load_f32(base, 0x823EC78C), v - load_f32(base, 0x823EC790),
                    v + load_f32(base, 0x823EC798), v + load_f32(base, 0x823EC794)});
  guest::call_indirect(ctx, base, kScreenRectangle);

  store_u32(base, kWaterAnimated, ls::object_resource_entry(base, object, 159));
  const uint32_t fixed = ls::object_resource_entry(base, object, 8);
  store_u32(base, kWaterFixed, fixed);
  store_u32(base, kWaterFixedCopy, fixed);
  store_u32(base, kWaterFrameCount, load_u32(base, kWaterFrameCount) + 1);

  ctx.r3 = object;
  sub_825E5E18(ctx, base);
  ctx.r3 = 0;
  guest::call_indirect(ctx, base, kParticleEntry);
  // r3 is the callback's argument and is set again because the particle call may have changed it.
  // Prop 1 is then drawn at once, with whatever variant it already has, while props 6 and 0 wait
  // in the queue.
  ctx.r3 = 0;
  ls::queue_entry(ctx, base, kSurfaceFirstPropCommand);
  draw_prop(ctx, base, kSurfaceProps + kPropSize * 1);
}

// Queues the callback that draws prop 6 (argument = the scene object).
PPC_FUNC_IMPL(__imp__sub_825E5E18) { ls::queue_entry(ctx, base, kSurfaceObjectCommand); }

// Render-queue callback: prop 6 under the identity transform with a marker
// command behind its own (left out when the frame's scratch memory has none).
PPC_FUNC_IMPL(__imp__sub_825E5CC8) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list = frame.local(0x60);
  publish_identity(ctx, base);
  const uint32_t prop = kSurfaceProps + kPropSize * 6;
  set_variant(base, prop, 2);
  // Both words of the list are zeroed to make it empty before the prop's command goes in. The
  // marker has to be appended after that call to end up behind the prop's command.
  guest::store_u32(base, list, 0);
  guest::store_u32(base, list + 4, 0);
  ctx.r3 = prop;
  ctx.r4 = list;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, kQueuePropCommand);
  ctx.r3 = 8;
  guest::call_indirect(ctx, base, kScratchAllocate);
  const uint32_t marker = guest::r32(ctx.r3);
  // A failed allocation costs just the marker; the model draw below still goes out with the prop's
  // own command.
  if (marker != 0) {
    store_u32(base, marker, kMarkerCommand);
    store_u32(base, marker + 4, 0);
    velra::game::animation_evaluators::append_command(base, list, marker);
  }
  // The calls above may overwrite r3 and r4, so both are loaded again. Prop 6 keeps variant 2 on
  // return, unlike prop 0 in the other callback.
  ctx.r3 = prop;
  ctx.r4 = list;
  guest::call_indirect(ctx, base, kQueueModelDraw);
}

// Render-queue callback: prop 0 under the identity transform, left idle.
PPC_FUNC_IMPL(__imp__sub_825E4CD0) {
  guest::Frame frame(ctx, base, 0x70);
  publish_identity(ctx, base);
  set_variant(base, kSurfaceProps, 2);
  draw_prop(ctx, base, kSurfaceProps);
  set_variant(base, kSurfaceProps, 0);
}
