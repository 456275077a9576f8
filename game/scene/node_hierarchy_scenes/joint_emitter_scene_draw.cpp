// Class B's prop draw and its render-queue commands: 113 props with an
// exclusion table, one highlighted prop and a small draw variant table; then
// two commands whose callbacks draw the animated composite object under the
// location camera and the last prop under an identity camera.
#include "core/engine/shader_state.h"
#include "scene/animation_evaluators/animation_managers.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::location_scenes;
namespace engine = velra::game::engine;

constexpr uint32_t kLastProp = 112;
constexpr uint16_t kLastPropVariant = 512;
constexpr uint32_t kCompositeObject = 0x82E30D10;
constexpr uint32_t kDrawCallbackClass = 0x823C02E4;  // the scene's draw-callback object
constexpr uint32_t kPublishedMatrixSlot = 2;

// The props' steps that follow the view-mode transform: the two commands,
// two floats of the image copied as words, and the target pass request.
void class_b_after_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.r3 = object;
  sub_825D1DE8(ctx, base);
  ctx.r3 = object;
  sub_825D14C0(ctx, base);
  guest::store_u32(base, 0x82B8CCDC, guest::load_u32(base, 0x821CE5A0));
  guest::store_u32(base, 0x82B8CD54, guest::load_u32(base, 0x821CE4BC));
  sub_82531F68(ctx, base);
}

constexpr PropDrawRow kClassBPropDraw{
    .prop_count = 113,
    .exclusions = 0x82B827D0,
    .exclusion_count = 18,
    .variants = 0x82B8281C,
    .variant_count = 3,
    .highlight = Highlight::kIndexWord,
    .highlight_word = 0x82B82818,
    .draw_clears_r5 = true,
    .after_props = class_b_after_props,
};

constexpr QueueEntryRow kClassBLastPropCommand{3, 12, 0x825D16B0, 0};
constexpr QueueEntryRow kClassBCompositeCommand{5, 0, 0x825D1358, 0};
constexpr CompositeCallbackRow kClassBComposite{true, {kCompositeObject}, 1};

}  // namespace

// Draw method (r3 = the scene object): props 0 to 112, then the commands.
PPC_FUNC_IMPL(__imp__sub_825D0278) { prop_draw(ctx, base, kClassBPropDraw); }

// Queues the command of the last prop's draw (list +48, word 12).
PPC_FUNC_IMPL(__imp__sub_825D1DE8) { queue_entry(ctx, base, kClassBLastPropCommand); }

// Queues the command of the composite object's draw (list +80, word 0).
PPC_FUNC_IMPL(__imp__sub_825D14C0) { queue_entry(ctx, base, kClassBCompositeCommand); }

// Render-queue callback (r4 = the scene object): the slot's location camera
// and the location list's presets, then the composite object's parts.
PPC_FUNC_IMPL(__imp__sub_825D1358) { composite_callback(ctx, base, kClassBComposite); }

// Render-queue callback (r4 = the scene object): the identity becomes the
// published camera; prop 112 is drawn with variant 512, its own command and
// a draw-callback object for the scene object (left out when the frame's
// scratch memory has none).
PPC_FUNC_IMPL(__imp__sub_825D16B0) {
  const uint32_t object = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list = frame.local(0x60);
  engine::pass_matrix(ctx, base, velra::game::animation_evaluators::identity_matrix(), 2);
  ctx.r3 = engine::kTransformSlots;
  ctx.r4 = kPublishedMatrixSlot;
  sub_82740E08(ctx, base);

  const uint32_t q = scene_prop(base, object, kLastProp);
  auto& prop = guest::at<ScenePropObject>(base, q);
  prop.draw_word = 0;
  prop.draw_variant = kLastPropVariant;
  open_prop_command_list(ctx, base, q, list);

  ctx.r3 = 12;
  sub_8275A6E0(ctx, base);
  const uint32_t block = guest::r32(ctx.r3);
  if (block != 0) {
    guest::store_u32(base, block, kDrawCallbackClass);
    guest::store_u32(base, block + 4, 0);
    guest::store_u32(base, block + 8, object);
    velra::game::animation_evaluators::append_command(base, list, block);
  }
  queue_prop_model_draw(ctx, base, q, list);
}
