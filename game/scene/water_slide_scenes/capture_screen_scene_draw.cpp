// PropSceneA's prop draw: the props its index words name, the first one
// with every part marked around its draw, then its animated objects and the
// queued screen prop pass.
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_u32;

constexpr uint32_t kPropSceneAAnimated = 0x82E40B08;

// The props the draw names by index words: the first one drawn with every
// part marked, then three plain ones and the one chosen at run time.
constexpr uint32_t kPropSceneAMarkedProp = 0x82B7B218;
constexpr uint32_t kPropSceneAPlainProps[] = {0x82B7B18C, 0x82B7B190, 0x82B7B194, 0x839857FC};
constexpr uint32_t kPropSceneAMarkBit = 0x01000000;
constexpr uint16_t kPropSceneADrawVariant = 2;

void mark_prop_parts(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t on) {
  ctx.r3 = prop;
  ctx.r4 = on;
  ctx.r5 = ~uint64_t{0};
  guest::call_indirect(ctx, base, 0x825B4D90);
}

// The prop at the index in `index_word`, or 0 when the index names no prop
// of the object (at or above its count).
uint32_t named_prop(const uint8_t* base, uint32_t object, uint32_t index_word) {
  const uint32_t i = load_u32(base, index_word);
  if (i >= load_u32(base, object + offsetof(LocationSceneObject, prop_count))) return 0;
  return scene_prop(base, object, i);
}

void draw_prop(PPCContext& ctx, uint8_t* base, uint32_t prop) {
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.draw_variant = kPropSceneADrawVariant;
  p.draw_word = 0;
  ctx.r3 = prop;
  ctx.r5 = 0;
  ctx.f1 = guest::load_f32(base, kPropDrawUnit);
  guest::call_indirect(ctx, base, 0x825B4458);
}

void prop_scene_a_named_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (const uint32_t marked = named_prop(base, object, kPropSceneAMarkedProp); marked != 0) {
    auto& p = guest::at<ScenePropObject>(base, marked);
    p.flags = p.flags | kPropSceneAMarkBit;
    mark_prop_parts(ctx, base, marked, 1);
    draw_prop(ctx, base, marked);
    p.flags = p.flags & ~kPropSceneAMarkBit;
    mark_prop_parts(ctx, base, marked, 0);
  }
  for (uint32_t word : kPropSceneAPlainProps) {
    if (const uint32_t prop = named_prop(base, object, word); prop != 0) draw_prop(ctx, base, prop);
  }
  ctx.r3 = kPropSceneAAnimated;
  guest::call_indirect(ctx, base, 0x825AE108);
  ctx.r3 = object;
  guest::call_indirect(ctx, base, 0x82602370);
}

// No prop walk: the named props, the animated objects and the queued screen
// prop pass.
constexpr PropDrawRow kPropSceneAPropDraw{
    .prop_count = 0,
    .draw_clears_r5 = true,
    .after_props = prop_scene_a_named_props,
    .props_only = true,
};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Prop draw method: r3 = the scene object.
PPC_FUNC_IMPL(__imp__sub_82601CD8) { prop_draw(ctx, base, kPropSceneAPropDraw); }
