// JointedRigScene: its predicates (which content is active), its element
// draw callbacks, its effect drawable, the frame composition of three events,
// the view-mode motion step, the ambient sounds and the destructor.
#include "guest.h"
#include "scene/location_scenes/ambient_sounds.h"
#include "scene/location_scenes/command_draw.h"
#include "scene/location_scenes/effect_drawable.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/render_hooks.h"
#include "scene/location_scenes/scene_methods.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/sub_object_draw.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_u32;
using guest::load_u8;

constexpr uint32_t kSceneFlagByte = 0x833B8DE8;
constexpr uint32_t kModeByte = 0x833B851B;
constexpr uint32_t kViewModeWord = 0x82E2DDD8;
constexpr uint32_t kCameraRecord = 0x8398A4A0;

// ---- Predicates ----

constexpr uint16_t kEvents144[] = {144};
constexpr uint16_t kEvents67[] = {67, 130};
constexpr uint16_t kEvents63[] = {63, 39, 82};
constexpr uint16_t kEvents64[] = {64, 155, 185};
constexpr uint16_t kEvents174[] = {174};
constexpr uint16_t kEvents49[] = {49, 110};
constexpr uint16_t kEventsRig[] = {63, 82};

constexpr EventTestRow kAnyEventOrMode{
    .ids = nullptr, .count = 0, .game_mode_plays = true, .any_id = true};
constexpr EventTestRow kEvent144{.ids = kEvents144, .count = 1};
constexpr EventTestRow kEvent67{.ids = kEvents67, .count = 2, .game_mode_plays = true};
constexpr EventTestRow kEvent63{.ids = kEvents63, .count = 3, .game_mode_plays = true};
constexpr EventTestRow kEvent64{.ids = kEvents64, .count = 3, .game_mode_plays = true};
constexpr EventTestRow kEvent174{.ids = kEvents174, .count = 1, .game_mode_plays = true};
constexpr EventTestRow kEvent49{.ids = kEvents49, .count = 2};
constexpr EventTestRow kEventRig{.ids = kEventsRig, .count = 2, .game_mode_plays = true};

bool running_event_is(const uint8_t* base, uint32_t id) {
  return load_u32(base, kEventActiveWord) != 0 && load_u32(base, kRunningEventId) == id;
}

// ---- Element draws ----

constexpr SubObjectDrawRow kLookedUpDraw{.lookup = 0x82613628, .reset_after = false};
constexpr SubObjectDrawRow kVariant2Draw{.fixed_variant = 2};
constexpr SubObjectDrawRow kHighlightedDraw{
    .marks = PartMarks::kHighlight, .fixed_variant = 2, .plain_after = true};
constexpr CommandDrawRow kClosedElementDraw{
    .animated = 0, .props = 0, .prop_count = 0, .descriptor = 0x823C1374, .self_variant = 1};

constexpr EffectDrawableRow kEffect{.vertex_shader = 0x8398608C,
                                    .pixel_shader = 0x83986090,
                                    .vertex_code = 0x821D60A0,
                                    .pixel_code = 0x821D6FB8,
                                    .vector = 0x83DC9630,
                                    .vector_filled = 0x83DC9640,
                                    .texture_entry = 173};
constexpr RenderHookRow kEffectHook{.work = nullptr, .slot = kHookRender, .effect = &kEffect};

// ---- Small methods ----

constexpr VariantStep kMotion{.a = 0x823EC128,
                              .b = 0x823EBF30,
                              .target = 0x825AD290,
                              .record = 48,
                              .mode2_alone = 0x823EC124,
                              .clamp_view_mode = true};

// The view-mode motion step: in view mode 1 while an event runs, the motion
// set takes view mode 1 with a random variant (1 with the chance of the
// constant at 0x82064468) at the fixed rate; otherwise the motion row.
void motion_step(PPCContext& ctx, uint8_t* base) {
  const uint32_t object = guest::r32(ctx.r3);
  const uint32_t view = load_u32(base, kViewModeWord);
  const bool running = load_u8(base, kEventRecord) == 1 || load_u8(base, kModeByte) == 2;
  if (!running || view != 1) {
    variant_step(ctx, base, kMotion);
    return;
  }
  guest::Frame frame(ctx, base, 0x60);
  guest::call_indirect(ctx, base, 0x8273F948);
  const auto x = static_cast<float>(ctx.f1);
  ctx.r3 = object + 48;
  ctx.r4 = view;
  ctx.r5 = guest::load_f32(base, 0x82064468) > x ? 1 : 0;
  ctx.f1 = guest::load_f32(base, 0x823E9438);
  guest::call_indirect(ctx, base, 0x825AD290);
}

constexpr AmbientSoundsRow kSounds{.events = 0x82B79168, .count = 3, .unless_running = true};
constexpr ThunkRow kSoundsThunk{.target = 0x8261BFE8};
constexpr DestructorRow kDestructor{.base_class_table = 0x823BFAF4};

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// ---- Predicates: r3 = 1 or 0 ----

// The scene is active: the flag byte is 0 and either the running event has
// id 0 or the mode byte (signed) is 1, 0 or 4.
PPC_FUNC_IMPL(__imp__sub_82611FA0) {
  ctx.r3 = 0;
  if (load_u8(base, kSceneFlagByte) != 0) return;
  if (running_event_is(base, 0)) {
    ctx.r3 = 1;
    return;
  }
  const auto mode = static_cast<int8_t>(load_u8(base, kModeByte));
  ctx.r3 = mode == 1 || mode == 0 || mode == 4 ? 1 : 0;
}

// An event runs (or the mode byte is 2).
PPC_FUNC_IMPL(__imp__sub_8261F4A8) { event_test(ctx, base, kAnyEventOrMode); }
// Event 144 runs (the mode byte does not count).
PPC_FUNC_IMPL(__imp__sub_8261BB20) { event_test(ctx, base, kEvent144); }
PPC_FUNC_IMPL(__imp__sub_82613878) { event_test(ctx, base, kEvent67); }
PPC_FUNC_IMPL(__imp__sub_826138F0) { event_test(ctx, base, kEvent63); }
PPC_FUNC_IMPL(__imp__sub_82613990) { event_test(ctx, base, kEvent64); }
PPC_FUNC_IMPL(__imp__sub_826139E0) { event_test(ctx, base, kEvent174); }
PPC_FUNC_IMPL(__imp__sub_82613B50) { event_test(ctx, base, kEvent49); }
// Event 63 or 82 runs.
PPC_FUNC_IMPL(__imp__sub_82618918) { event_test(ctx, base, kEventRig); }

// An event runs, or the running event word names id 6.
PPC_FUNC_IMPL(__imp__sub_82613940) {
  event_test(ctx, base, kAnyEventOrMode);
  if (ctx.r3 == 0 && running_event_is(base, 6)) ctx.r3 = 1;
}

// The view mode is not 1.
PPC_FUNC_IMPL(__imp__sub_82613A20) { ctx.r3 = load_u32(base, kViewModeWord) != 1 ? 1 : 0; }
// The view mode is 3.
PPC_FUNC_IMPL(__imp__sub_82613A98) { ctx.r3 = load_u32(base, kViewModeWord) == 3 ? 1 : 0; }

// The camera record is in mode 5 and its current entry's +0x3C is 10. The
// entry is 0 for variant 1, 3 for variants 2 and 3, else three times the
// index the camera code gives.
PPC_FUNC_IMPL(__imp__sub_82613AB8) {
  if (load_u32(base, kCameraRecord) != 5) {
    ctx.r3 = 0;
    return;
  }
  const uint32_t variant = load_u32(base, kCameraRecord + 12);
  uint32_t entry = 0;
  if (variant == 2 || variant == 3) {
    entry = 3;
  } else if (variant != 1) {
    guest::Frame frame(ctx, base, 0x60);
    ctx.r3 = kCameraRecord;
    guest::call_indirect(ctx, base, 0x826ACA88);
    entry = 3 * guest::r32(ctx.r3);
  }
  const uint32_t e = load_u32(base, kCameraRecord + 0x20) + 64 * entry;
  ctx.r3 = load_u32(base, e + 0x3C) == 10 ? 1 : 0;
}

// ---- Element draws: r3 = the element ----

// Drawn with the variant its lookup gives; r3 = the draw's result.
PPC_FUNC_IMPL(__imp__sub_826136A0) { sub_object_draw(ctx, base, kLookedUpDraw); }
// Drawn as variant 2.
PPC_FUNC_IMPL(__imp__sub_82613820) { sub_object_draw(ctx, base, kVariant2Draw); }
// Drawn highlighted as variant 2, then plain again.
PPC_FUNC_IMPL(__imp__sub_826136D8) { sub_object_draw(ctx, base, kHighlightedDraw); }
// Queued as variant 1 with a closing command.
PPC_FUNC_IMPL(__imp__sub_82613768) { command_draw(ctx, base, kClosedElementDraw); }

// Effect drawable: r3 = the drawable, r4 = the draw argument; the next
// drawable's result, or 1 at the end of the chain.
PPC_FUNC_IMPL(__imp__sub_82613C80) { render_hook(ctx, base, kEffectHook); }

// ---- Small methods ----

// Frame composition of events 64, 155 and 185 with the block at 0x82E71C60.
PPC_FUNC_IMPL(__imp__sub_82612EF0) {
  const auto& event = guest::at<EventRecord>(base, kEventRecord);
  const uint32_t id = event.id;
  if (event.active != 1 || (id != 64 && id != 155 && id != 185)) return;
  guest::Frame frame(ctx, base, 0x60);
  guest::call_indirect(ctx, base, 0x82550628);
  guest::copy_guest(base, 0x83984A60, 0x82E71C60, 48);
  ctx.r3 = load_u32(base, 0x83459B0C);
  ctx.r4 = 0;
  guest::call_indirect(ctx, base, 0x8253E608);
}

// Restart: the model instance's deformation set-up again, then the sounds.
PPC_FUNC_IMPL(__imp__sub_826122F8) {
  const uint32_t object = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x60);
  ctx.r3 = object + 176;
  guest::call_indirect(ctx, base, 0x824AEF68);
  ctx.r3 = object;
  guest::call_indirect(ctx, base, 0x8261BFE8);
}

// The view-mode motion step of the scene's motion set (r3 = the scene).
PPC_FUNC_IMPL(__imp__sub_82613140) { motion_step(ctx, base); }

// The location's three ambient sounds, unless already running.
PPC_FUNC_IMPL(__imp__sub_8261BFE8) { ambient_sounds(ctx, base, kSounds); }
// A second entry of the ambient sounds.
PPC_FUNC_IMPL(__imp__sub_82613138) { thunk_method(ctx, base, kSoundsThunk); }

// Destructor: r3 = the object, r4 = flags.
PPC_FUNC_IMPL(__imp__sub_82613450) { destructor_method(ctx, base, kDestructor); }
