// The render-queue commands of the location scene classes and the callbacks
// that draw their composite objects.
#include "scene/location_scenes/queue_commands.h"

#include "core/engine/shader_state.h"
#include "render/render_helpers/render_queue.h"
#include "scene/animation_evaluators/draw_objects.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/track_camera_view.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {

// Turns a row and a scene object into a render-queue command, and runs the callbacks such commands
// name once the queue is flushed. Queuing takes the object from r3, while the callbacks take it
// from r4. The guest calls share the registers in `ctx` and may overwrite them, so each routine
// reads its object before calling anything. The rows hold the differences between classes, and the
// routines keep no state of their own.
void queue_entry(PPCContext& ctx, uint8_t* base, const QueueEntryRow& row) {
  const uint32_t object = guest::r32(ctx.r3);
  if (row.copy_from != 0) guest::store_u32(base, row.copy_to, guest::load_u32(base, row.copy_from));
  // The gate's answer replaces the object in r3, which is why `object` was read first. An answer
  // of 0 leaves at once and so also skips the draw step at the end, whereas a command refused by a
  // full queue still reaches it.
  if (row.gate != 0) {
    guest::call_indirect(ctx, base, row.gate);
    if (guest::r32(ctx.r3) == 0) return;
  }
  render_helpers::QueuedEntry e;
  e.callback = row.callback;
  if (row.local_callback != 0 &&
      guest::load_u32(base, 0x82E2DDD0) == guest::load_u32(base, object + 32)) {
    e.callback = row.local_callback;
  }
  e.argument = row.zero_argument ? 0 : object;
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
  // Loads the slot again on each use because r3 does not survive the calls around it.
  const auto location_presets = [&] {
    ctx.r3 = guest::load_u32(base, slot_word);
    sub_825C39B0(ctx, base);
  };
  if (row.location_presets && row.location_presets_first) location_presets();
  ctx.r3 = kSceneViewRecord;
  ctx.r4 = guest::load_u32(base, slot_word);
  sub_82546658(ctx, base);
  if (row.location_presets && !row.location_presets_first) location_presets();
  if (row.track_preset != 0 && track_camera_view(base))
    guest::call_indirect(ctx, base, row.track_preset);
  for (uint32_t k = 0; k < row.composite_count; ++k) {
    // Only the final index asks the predicate: with three composites, 0 and 1 are drawn before it
    // is called for 2. With a single composite the predicate decides whether anything is drawn.
    if (k + 1 == row.composite_count && row.last_shown != nullptr && !row.last_shown(ctx, base))
      break;
    ctx.r3 = row.composites[k];
    guest::call_indirect(ctx, base, row.composite_draw);
  }
}

namespace {
constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kShaderCacheWords[2] = {0x83DC67F4, 0x83DC67F8};
constexpr uint32_t kPassZero = 0x823E9434;

void set_shader_cache_words(uint8_t* base, uint32_t value) {
  for (uint32_t word : kShaderCacheWords) guest::store_u32(base, word, value);
}
}  // namespace

void screen_prop_callback(PPCContext& ctx, uint8_t* base, const ScreenPropCallbackRow& row) {
  const uint32_t object = guest::r32(ctx.r4);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t list = frame.local(0x70);
  ctx.r3 = kRenderContext;
  sub_8273CA00(ctx, base);
  const engine::Mat4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  for (const uint32_t index : {row.plain_prop, row.second_plain_prop}) {
    if (index == kNoPlainProp) continue;
    const uint32_t plain = scene_prop(base, object, index);
    engine::pass_matrix(ctx, base, identity, 1);
    guest::store_u32(base, frame.local(100), 0);
    guest::call_virtual(ctx, base, plain, kPropSetMatrix);
    auto& p = guest::at<ScenePropObject>(base, plain);
    p.draw_word = 0;
    p.draw_variant = kHighlightVariant;
    ctx.r3 = plain;
    ctx.r5 = 0;
    ctx.f1 = guest::load_f32(base, kPropDrawUnit);
    guest::call_indirect(ctx, base, 0x825B4458);
  }

  // The frame number is used as read, so it must stay inside the texture table: frame 3 takes the
  // word at +12.
  const uint32_t frame_number = guest::load_u32(base, row.frame_word);
  ctx.r3 = guest::load_u32(base, row.frame_textures + 4 * frame_number);
  ctx.r4 = guest::load_u32(base, row.texture_word);
  ctx.f1 = guest::load_f32(base, row.unit);
  ctx.f2 = guest::load_f32(base, row.scale);
  ctx.f3 = guest::load_f32(base, row.scale);
  ctx.f4 = guest::load_f32(base, kPassZero);
  sub_825320C0(ctx, base);
  // Paired with the write of 1 at the end. No return lies between them, so both words are set back
  // even when the closing command cannot be allocated.
  set_shader_cache_words(base, 0);

  const uint32_t index = row.prop_word != 0 ? guest::load_u32(base, row.prop_word) : row.prop;
  const uint32_t prop = scene_prop(base, object, index);
  engine::pass_matrix(ctx, base, identity, 1);
  guest::store_u32(base, frame.local(100), 0);
  guest::call_virtual(ctx, base, prop, kPropSetMatrix);
  auto& p = guest::at<ScenePropObject>(base, prop);
  p.draw_variant = kHighlightVariant;
  p.draw_word = 0;
  open_prop_command_list(ctx, base, prop, list);

  // Asks for the closing command's 8 bytes: its class at +0 and a zero word at +4.
  ctx.r3 = 8;
  sub_8275A6E0(ctx, base);
  const uint32_t closing = guest::r32(ctx.r3);
  // A result of 0 means no block, and filling it in would write to guest addresses 0 and 4.
  if (closing != 0) {
    guest::store_u32(base, closing + 4, 0);
    guest::store_u32(base, closing, row.closing_class);
  }
  if (closing != 0 || row.append_failed) animation_evaluators::append_command(base, list, closing);
  // The list is handed over last, after the closing command has had its chance to join it.
  queue_prop_model_draw(ctx, base, prop, list);
  set_shader_cache_words(base, 1);
}

}  // namespace velra::game::location_scenes
