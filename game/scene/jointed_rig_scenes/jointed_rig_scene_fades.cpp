// The jointed-rig scene's specially drawn props: the two fixed props drawn
// marked with a command carrying the scene object, and the six props of its
// fade records drawn with their fade commands.
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/fade_walk.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace ls = velra::game::location_scenes;

namespace {

constexpr ls::FadeWalkRow kJointedRigFades{.records = 0x82B78D40, .count = 6, .lookup = 0x82613628};

// Props 35 and 36 of the scene's own prop array.
constexpr uint32_t kJointedRigFixedProps[] = {0x82E4C7E8, 0x82E4C810};
constexpr uint32_t kSceneCommandClass = 0x823C1434;  // {+0 class, +4 next, +8 the scene object}
constexpr uint32_t kSceneCommandSize = 12;

// Marks every model part of the prop (r4 = 1) or clears the marks (0).
void mark_parts(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t on) {
  ctx.r3 = prop;
  ctx.r4 = on;
  ctx.r5 = guest::sign_extend(-1);
  guest::call_indirect(ctx, base, 0x825B4D90);
}

}  // namespace

// Draws the six props of the fade records (r3 = the scene object).
PPC_FUNC_IMPL(__imp__sub_82615088) { ls::fade_walk(ctx, base, kJointedRigFades); }

// Draws the two fixed props (r3 = the scene object), each marked for its
// draw and with a command carrying the scene object after its own; each is
// left unmarked at draw variant 0, draw word 0.
PPC_FUNC_IMPL(__imp__sub_82613E88) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list = frame.local(0x50);
  for (const uint32_t prop : kJointedRigFixedProps) {
    ls::open_command_list(ctx, base, prop, list);
    ctx.r3 = kSceneCommandSize;
    guest::call_indirect(ctx, base, 0x8275A6E0);
    const uint32_t command = guest::r32(ctx.r3);
    if (command != 0) {
      guest::store_u32(base, command, kSceneCommandClass);
      guest::store_u32(base, command + 4, 0);
      guest::store_u32(base, command + 8, object);
      velra::game::animation_evaluators::append_command(base, list, command);
    }
    auto& p = guest::at<ls::ScenePropObject>(base, prop);
    p.flags = p.flags | 1u;
    mark_parts(ctx, base, prop, 1);
    p.draw_variant = ls::kHighlightVariant;
    p.draw_word = 0;
    ls::queue_model_draw(ctx, base, prop, list);
    p.flags = p.flags & ~1u;
    mark_parts(ctx, base, prop, 0);
    p.draw_variant = ls::kAfterHighlightVariant;
    p.draw_word = 0;
  }
}
