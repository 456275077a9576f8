// The render-queue commands of the location scene classes and the callbacks
// that draw their composite objects.
#include "scene/location_scenes/queue_commands.h"

#include "render/render_helpers/render_queue.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

void queue_entry(PPCContext& ctx, uint8_t* base, const QueueEntryRow& row) {
  const uint32_t object = guest::r32(ctx.r3);
  render_helpers::QueuedEntry e;
  e.callback = row.callback;
  e.argument = object;
  e.flags = 0xFFFF;
  e.word14 = 0;
  e.key = static_cast<int32_t>(row.word);
  if (row.position != 0) {
    for (uint32_t k = 0; k < 4; ++k) e.position[k] = guest::load_f32(base, row.position + 4 * k);
  }
  render_helpers::add_render_queue_entry(ctx, base, kFrameRenderQueue, row.list, e);
  if (row.then_draw_step != 0) {
    ctx.r3 = row.then_draw_step;
    sub_825AE108(ctx, base);
  }
}

void composite_callback(PPCContext& ctx, uint8_t* base, const CompositeCallbackRow& row) {
  const uint32_t object = guest::r32(ctx.r4);
  const uint32_t slot_word = object + offsetof(LocationSceneObject, slot);
  ctx.r3 = kSceneViewRecord;
  ctx.r4 = guest::load_u32(base, slot_word);
  sub_82546658(ctx, base);
  if (row.location_presets) {
    ctx.r3 = guest::load_u32(base, slot_word);
    sub_825C39B0(ctx, base);
  }
  for (uint32_t k = 0; k < row.composite_count; ++k) {
    ctx.r3 = row.composites[k];
    sub_825B07E8(ctx, base);
  }
}

}  // namespace velra::game::location_scenes
