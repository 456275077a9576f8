// Class C's prop draw and its render-queue command: 43 props, one of them
// left out, a prop state table whose misses draw as normal props, four
// highlighted props; then the rig and the animated objects, the command whose
// callback draws the composite object, and the animated models.
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::location_scenes;

constexpr uint32_t kRigRecord = 0x82E316A0;
constexpr uint32_t kRigSubObjects = 0x82E31DE0;
constexpr uint32_t kAnimatedObject1 = 0x82E320C0;
constexpr uint32_t kCompositeObject = 0x82E32140;
constexpr uint32_t kAnimatedObject3 = 0x82E32174;
constexpr uint32_t kAnimatedObject4 = 0x82E32194;
constexpr uint32_t kRigEventIds[2] = {0x82B825CC, 0x82B825D0};
constexpr uint16_t kModelEventIds[2] = {129, 206};
constexpr uint32_t kMainView = 0;

const EventRecord& event(uint8_t* base) { return guest::at<EventRecord>(base, kEventRecord); }

// The rig is shown while an event whose id is one of the class's two runs.
bool rig_gate(uint8_t* base) {
  const auto& e = event(base);
  if (e.active != 1) return false;
  const uint32_t id = e.id;
  return id == guest::load_u32(base, kRigEventIds[0]) ||
         id == guest::load_u32(base, kRigEventIds[1]);
}

bool model_gate(uint8_t* base) {
  const auto& e = event(base);
  return e.active == 1 && (e.id == kModelEventIds[0] || e.id == kModelEventIds[1]);
}

void draw_step(PPCContext& ctx, uint8_t* base, uint32_t animated_object) {
  ctx.r3 = animated_object;
  sub_825AE108(ctx, base);
}

void class_c_after_props(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (rig_gate(base)) {
    // Bound already (slot 1 of the first sub-object), or bound now.
    guest::call_virtual(ctx, base, kRigSubObjects, kPropResources);
    uint32_t bound = guest::r32(ctx.r3);
    if (bound == 0) {
      ctx.r3 = kRigSubObjects;
      guest::call_indirect(ctx, base, 0x82619400);  // the rig's asset binding
      bound = guest::r32(ctx.r3);
    }
    if (bound != 0) {
      ctx.r3 = kRigRecord;
      ctx.r4 = kMainView;
      guest::call_indirect(ctx, base, 0x825D5048);  // the rig part draw
    }
  }
  draw_step(ctx, base, kAnimatedObject1);
  ctx.r3 = object;
  sub_825D5D68(ctx, base);
  draw_step(ctx, base, kAnimatedObject3);
  draw_step(ctx, base, kAnimatedObject4);
  if (model_gate(base)) {
    ctx.r3 = kMainView;
    guest::call_indirect(ctx, base, 0x825D66B8);  // the animated-model draw
  }
}

constexpr PropDrawRow kClassCPropDraw{
    .prop_count = 43,
    .exclusions = 0x82B825C8,
    .exclusion_count = 1,
    .variants = 0x82E31518,
    .variant_count = 10,
    .miss_resets = true,
    .highlight = Highlight::kIndexSet,
    .highlight_set = {21, 10, 39, 4},
    .highlight_set_count = 4,
    .highlight_after_variant = true,
    .after_props = class_c_after_props,
};

constexpr QueueEntryRow kClassCCompositeCommand{5, 0xFFFFFFFFu, 0x825D5D30, 0};
constexpr CompositeCallbackRow kClassCComposite{false, {kCompositeObject}, 1};

}  // namespace

// Prop draw (r3 = the scene object): props 0 to 42, then the rig, the
// animated objects, the composite's command and the animated models.
PPC_FUNC_IMPL(__imp__sub_825D3478) { prop_draw(ctx, base, kClassCPropDraw); }

// Queues the command of the composite object's draw (list +80, word -1).
PPC_FUNC_IMPL(__imp__sub_825D5D68) { queue_entry(ctx, base, kClassCCompositeCommand); }

// Render-queue callback (r4 = the scene object): the slot's location camera,
// then the composite object's parts.
PPC_FUNC_IMPL(__imp__sub_825D5D30) { composite_callback(ctx, base, kClassCComposite); }
