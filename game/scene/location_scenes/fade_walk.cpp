// The fade walk engine of the location scene classes.
#include "scene/location_scenes/fade_walk.h"

#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/prop_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

namespace {
constexpr uint32_t kFadeRecordSize = 48;
constexpr uint32_t kFadeCommandSize = 16;
constexpr uint32_t kOpenCommandList = 0x825B49E8;
constexpr uint32_t kScratchTake = 0x8275A6E0;
constexpr uint32_t kQueueModelDraw = 0x825B3F78;
}  // namespace

// Both list words are zeroed before the call, so a list reused from an earlier prop starts empty
// instead of keeping that prop's commands.
void open_command_list(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list) {
  guest::store_u32(base, list, 0);
  guest::store_u32(base, list + 4, 0);
  ctx.r3 = prop;
  ctx.r4 = list;
  ctx.r5 = 0;
  guest::call_indirect(ctx, base, kOpenCommandList);
}

void queue_model_draw(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list) {
  ctx.r3 = prop;
  ctx.r4 = list;
  guest::call_indirect(ctx, base, kQueueModelDraw);
}

// For each record this opens the list, appends the fade command if scratch memory is available,
// runs the class's lookup and then queues the draw. The object address is saved first because the
// calls reuse r3.
void fade_walk(PPCContext& ctx, uint8_t* base, const FadeWalkRow& row) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  // One stack list serves all records in turn, which works only because each round reopens it
  // before appending.
  const uint32_t list = frame.local(0x50);
  for (uint32_t k = 0; k < row.count; ++k) {
    const uint32_t record = row.records + kFadeRecordSize * k;
    const uint32_t prop = scene_prop(base, object, guest::load_u32(base, record + 40));
    open_command_list(ctx, base, prop, list);
    // Sixteen bytes cover exactly the four command words written below.
    ctx.r3 = kFadeCommandSize;
    guest::call_indirect(ctx, base, kScratchTake);
    const uint32_t command = guest::r32(ctx.r3);
    // Without scratch memory the envelope is not evaluated and the prop is
    // drawn without the command.
    if (command != 0) {
      ctx.r3 = record;
      guest::call_indirect(ctx, base, kFadeEnvelope);
      // The envelope comes back in f1 as a double and is narrowed to fit the command's 32-bit
      // float.
      const float envelope = static_cast<float>(ctx.f1);
      guest::store_u32(base, command, kFadeCommandClass);
      // The link is cleared before the append, so the new command does not point at leftover
      // scratch data.
      guest::store_u32(base, command + 4, 0);
      guest::store_u32(base, command + 8, guest::load_u32(base, record + 12));
      guest::store_f32(base, command + 12, envelope);
      animation_evaluators::append_command(base, list, command);
    }
    // The lookup runs with or without a fade command, and r3 is loaded again because earlier calls
    // have overwritten it.
    ctx.r3 = prop;
    ctx.r4 = 1;
    guest::call_indirect(ctx, base, row.lookup);
    queue_model_draw(ctx, base, prop, list);
  }
}

}  // namespace velra::game::location_scenes
