// The line-object scene (141 elements): its frame clock, the predicate of its
// point-set sequences, its element draw parameters, the queued draw of its
// two animation managers, its animation step, its element pass, its cut
// tests, the draw of its two water-surface items and its queued composite
// and late draws.
#include "guest.h"
#include "scene/line_and_swing_scenes/line_object_scene_draw.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_steps.h"
#include "scene/location_scenes/scene_textures.h"
#include "scene/location_scenes/variant_lookup.h"
#include "velra_pch.h"

namespace {

namespace ls = velra::game::location_scenes;
namespace lo = velra::game::location_scenes::line_object;
using guest::load_u32;
using guest::r32;
using guest::store_u32;

constexpr uint32_t kGrabInputs = 0x8342CA28;  // bit 0: point 0, bit 1: point 1
constexpr uint32_t kGrabPrevious = 0x834C0880;
constexpr uint32_t kGrabStates = 0x834C0884;  // + 4 x point: 0 off, 1 held, 2 released, 3 grabbed
constexpr uint32_t kFrameWork = 6;            // slot +24 of the frame object
constexpr uint32_t kPointSetResources = 0x825B2F08;
constexpr uint32_t kModelFrameUpdate = 0x825A57F8;

// Arms the instance set, edge-detects the two grab inputs while a point-set
// sequence runs (updating the animated model and the point sets' resources
// then) and lets the frame object do its frame work.
void clock_frame_work(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (lo::instance_set_shown(base)) store_u32(base, lo::kInstanceSet + 16, 1);
  if (lo::call_predicate(ctx, base, lo::kPointSetPredicate)) {
    const uint32_t inputs = guest::load_u8(base, kGrabInputs);
    const uint32_t changed = load_u32(base, kGrabPrevious) ^ inputs;
    store_u32(base, kGrabPrevious, inputs);
    for (uint32_t point = 0; point < 2; ++point) {
      store_u32(base, kGrabStates + 4 * point,
                2 * ((changed >> point) & 1) + ((inputs >> point) & 1));
    }
    ctx.r3 = lo::kAnimatedModel;
    guest::call_indirect(ctx, base, kModelFrameUpdate);
    for (uint32_t set = 0; set < 2; ++set) {
      ctx.r3 = lo::kPointSets + lo::kPointSetSize * set;
      guest::call_indirect(ctx, base, kPointSetResources);
    }
  }
  guest::call_virtual(ctx, base, lo::kFrameObject, kFrameWork);
}

constexpr ls::ClockEntry kClockEntries[] = {
    {.time = lo::kTrackRecord + 28,
     .when = ls::ClockWhen::PredicateClear,
     .event = lo::kSceneEventId},
    {.time = lo::kTrackRecordC + 28},
    {.time = lo::kTrackRecordB + 28, .when = ls::ClockWhen::PredicateClear},
    {.time = lo::kManagerRecord + 28, .gate = lo::kManagerRecord + 48},
    {.time = lo::kManagerRecordB + 28,
     .gate = lo::kManagerRecordB + 48,
     .when = ls::ClockWhen::PredicateSet,
     .event = lo::kSceneEventId},
};
constexpr ls::SceneClock kClock{
    .entries = kClockEntries, .predicate = lo::kGroupPredicate, .before = clock_frame_work};

constexpr ls::VariantLookupRow kDrawParams{.table = 0x82E52738, .count = 8};

// The queued draw of the two animation managers: list +48 with word 0x3FFF
// while a sequence runs, else list +80 with 0xFFFFFFFF; the off-screen pass
// (mode 1) queues its own callback. Indexed [running][off-screen].
constexpr uint32_t kManagerDrawCallback = 0x82622C08;
constexpr uint32_t kManagerOffscreenCallback = 0x82622C90;
constexpr ls::QueueEntryRow kManagerDraws[2][2] = {
    {{.list = 5, .word = 0xFFFFFFFF, .callback = kManagerDrawCallback, .then_draw_step = 0},
     {.list = 5, .word = 0xFFFFFFFF, .callback = kManagerOffscreenCallback, .then_draw_step = 0}},
    {{.list = 3, .word = 0x3FFF, .callback = kManagerDrawCallback, .then_draw_step = 0},
     {.list = 3, .word = 0x3FFF, .callback = kManagerOffscreenCallback, .then_draw_step = 0}},
};
constexpr uint32_t kRenderFlags = 0x8398509C;
constexpr uint32_t kOffscreenFlags = 0x2 | 0x8;

constexpr uint32_t kManagerStep = 0x825B0050;
constexpr uint32_t kEntrySet = 0x82E52B30;
constexpr uint32_t kEntrySetRefresh = 1;  // slot +4
constexpr uint32_t kEntrySetStep = 0x825AB130;
constexpr uint32_t kFrameObjectStep = 3;  // slot +12
constexpr uint32_t kInstanceSetStep = 0x825A4550;
constexpr uint32_t kSequenceCallback = 0x82E52DC8;  // {+0 sequence number, +4 routine}

// The second animation manager steps while the group predicate holds or
// event 6 runs.
void second_manager_step(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (lo::call_predicate(ctx, base, lo::kGroupPredicate) ||
      lo::event_running(base, lo::kSceneEventId)) {
    ctx.r3 = lo::kManagerRecordB;
    guest::call_indirect(ctx, base, kManagerStep);
  }
}

// While event 0 runs the scene entry set refreshes, and steps when it holds
// entries.
void entry_set_step(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (!lo::event_running(base, 0)) return;
  guest::call_virtual(ctx, base, kEntrySet, kEntrySetRefresh);
  if (load_u32(base, kEntrySet + 0x90) != 0) {
    ctx.r3 = kEntrySet;
    guest::call_indirect(ctx, base, kEntrySetStep);
  }
}

// The frame object's step, the instance set's step while it is shown, and
// the routine bound to the running sequence's number (unpaused).
void frame_object_step(PPCContext& ctx, uint8_t* base, uint32_t) {
  guest::call_virtual(ctx, base, lo::kFrameObject, kFrameObjectStep);
  if (lo::instance_set_shown(base)) {
    ctx.r3 = lo::kInstanceSet;
    guest::call_indirect(ctx, base, kInstanceSetStep);
  }
  if (lo::sequence_running(base) &&
      lo::sequence_number(base) == load_u32(base, kSequenceCallback) &&
      load_u32(base, lo::kPauseWord) == 0) {
    guest::call_indirect(ctx, base, load_u32(base, kSequenceCallback + 4));
  }
}

constexpr ls::PhaseCall kAnimationSteps[] = {
    {.phase = 2, .target = 0x82624778},
    {.phase = 2, .target = kManagerStep, .r3 = lo::kManagerRecord},
    {.phase = 2, .target = 0, .named = second_manager_step},
    {.phase = 3, .target = 0, .named = entry_set_step},
    {.phase = 3, .target = 0x825B9830, .r3 = lo::kAnimationHolder},
    {.phase = 4, .target = 0, .named = frame_object_step},
    {.phase = 4, .target = 0x826752D0},
    {.phase = 4, .target = 0x82672C20},
};

// The sequences whose point sets are simulated and drawn.
constexpr uint32_t kPointSetSequences[] = {88, 225, 45, 46, 69, 128};

}  // namespace

// Frame clock (r3 = the scene, not read): the frame work of the instance set,
// the grab inputs and the frame object, then, unpaused, the timed tracks and
// animation managers advance while they are shown.
PPC_FUNC_IMPL(__imp__sub_8261FC28) { ls::scene_clock(ctx, base, kClock); }

// Point-set sequence predicate: r3 = 1 while (a sequence runs or the mode
// byte is 2) and its number is one of the point-set sequences, else 0.
PPC_FUNC_IMPL(__imp__sub_82624188) {
  bool shown = false;
  if (lo::sequence_shown(base)) {
    const uint32_t number = lo::sequence_number(base);
    for (uint32_t s : kPointSetSequences) shown |= number == s;
  }
  ctx.r3 = shown ? 1 : 0;
}

// Element draw parameters (r3 = the element): draw kind and word from the
// scene's eight-row table keyed by element id, else kind 1 and word 0.
PPC_FUNC_IMPL(__imp__sub_826206B0) { ls::variant_lookup(ctx, base, kDrawParams); }

// Queues the draw of the two animation managers (r3 = the scene, r4 = mode).
// Mode 1 (the off-screen pass) sets render flags 0x2 and 0x8 around it and
// leaves them clear, queued or not.
PPC_FUNC_IMPL(__imp__sub_82622D18) {
  const bool offscreen = r32(ctx.r4) == 1;
  const uint32_t flags = load_u32(base, kRenderFlags);
  if (offscreen) store_u32(base, kRenderFlags, flags | kOffscreenFlags);
  ls::queue_entry(ctx, base, kManagerDraws[lo::sequence_running(base) ? 1 : 0][offscreen ? 1 : 0]);
  if (offscreen) store_u32(base, kRenderFlags, flags & ~kOffscreenFlags);
}

// Animation step (r3 = the scene, r4 = the step): 2 the point sets and the
// animation managers, 3 the entry set and the animation holder, 4 the frame
// object, the instance set, the sequence's routine and the emitters.
PPC_FUNC_IMPL(__imp__sub_826204F8) { ls::phase_switch(ctx, base, kAnimationSteps); }

namespace {

void element_hooks(PPCContext& ctx, uint8_t* base, uint32_t scene, uint32_t i) {
  ls::prop_callback_entries(ctx, base, scene, i, 0x82E52798, 8);
}

constexpr ls::PropDrawRow kElementPass{
    .prop_count = 141,
    .exclusions = 0x82B77200,
    .exclusion_count = 78,
    .variants = kDrawParams.table,
    .variant_count = kDrawParams.count,
    .miss_resets = true,
    .draw_clears_r5 = true,
    .props_only = true,
    .before_prop = element_hooks,
};

// The cut tests: a cut plays (or the mode byte plays the scene as one) and
// its number is one of the row's.
constexpr uint16_t kCut56[] = {56};
constexpr uint16_t kCuts114And188[] = {114, 188};
constexpr uint16_t kCut98[] = {98};
constexpr ls::EventTestRow kCut56Test{.ids = kCut56, .count = 1, .game_mode_plays = true};
constexpr ls::EventTestRow kCuts114And188Test{
    .ids = kCuts114And188, .count = 2, .game_mode_plays = true};
constexpr ls::EventTestRow kCut98Test{.ids = kCut98, .count = 1, .game_mode_plays = true};
constexpr int32_t kWindowFirst = 430;
constexpr uint32_t kWindowEnd = 501;

// ---- The two water-surface items ----

// Items 34 and 33 of the item array, in draw order, and the class of the
// scene's 12-byte draw-hook node {class, next, owner}.
constexpr uint32_t kWaterItems[] = {0x82E51680, 0x82E51658};
constexpr uint32_t kWaterHookClass = 0x823C1624;
constexpr uint32_t kWaterHookSize = 12;
constexpr uint16_t kHookDrawPass = 2;

void mark_item(PPCContext& ctx, uint8_t* base, uint32_t item, bool on) {
  auto& p = guest::at<ls::ScenePropObject>(base, item);
  p.flags = on ? (p.flags | 1u) : (p.flags & ~1u);
  ctx.r3 = item;
  ctx.r4 = on ? 1 : 0;
  ctx.r5 = guest::sign_extend(-1);
  guest::call_indirect(ctx, base, lo::kMarkParts);
}

// The item's draw command, then its model draw with the scene's hook node
// behind it, the item marked and in draw pass 2 meanwhile. A node the
// scratch ring cannot give is left out of the list.
void draw_with_water_hook(PPCContext& ctx, uint8_t* base, uint32_t scene, uint32_t item) {
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t list = frame.local(0x50);
  lo::queue_draw_command(ctx, base, item, list);
  const uint32_t node = lo::scratch_block(ctx, base, kWaterHookSize);
  if (node != 0) {
    store_u32(base, node, kWaterHookClass);
    store_u32(base, node + 4, 0);
    store_u32(base, node + 8, scene);
    lo::append_node(base, list, node);
  }
  mark_item(ctx, base, item, true);
  auto& p = guest::at<ls::ScenePropObject>(base, item);
  p.draw_variant = kHookDrawPass;
  p.draw_word = 0;
  lo::queue_model_draw(ctx, base, item, list);
  mark_item(ctx, base, item, false);
  p.draw_variant = 0;
  p.draw_word = 0;
}

// ---- Queued draws ----

// The composite callback takes the first screen texture.
constexpr ls::QueueEntryRow kCompositeEntry{.list = 3,
                                            .word = 0,
                                            .callback = 0x826213B0,
                                            .then_draw_step = 0,
                                            .copy_from = 0x83986248,
                                            .copy_to = 0x83986250};

constexpr ls::QueueEntryRow kLateDrawEntry{
    .list = 5, .word = 0, .callback = 0x82624C90, .then_draw_step = 0};
constexpr uint32_t kLateDrawItem = 91;
constexpr uint32_t kHighlightedDraw = 0x826136D8;

}  // namespace

// r3 = 1 while cut 56 plays within its frames 430 to 500 (the frame
// truncated toward zero), else 0.
PPC_FUNC_IMPL(__imp__sub_82622440) {
  ls::event_test(ctx, base, kCut56Test);
  if (r32(ctx.r3) == 0) return;
  const int32_t frame = guest::to_s32(guest::load_f32(base, lo::kSequenceFrame));
  ctx.r3 = frame >= kWindowFirst && static_cast<uint32_t>(frame) < kWindowEnd ? 1 : 0;
}

// r3 = 1 while cut 114 or 188 plays, else 0.
PPC_FUNC_IMPL(__imp__sub_82624AA8) { ls::event_test(ctx, base, kCuts114And188Test); }

// r3 = 1 while cut 98 plays, else 0.
PPC_FUNC_IMPL(__imp__sub_82624C28) { ls::event_test(ctx, base, kCut98Test); }

// The two water-surface items (r3 = the scene), item 34 then item 33: each
// queued with the scene's hook node in its list, so that its model draw
// binds the scene's ripple texture. Both end unmarked in draw pass 0.
PPC_FUNC_IMPL(__imp__sub_82621200) {
  const uint32_t scene = r32(ctx.r3);
  for (const uint32_t item : kWaterItems) draw_with_water_hook(ctx, base, scene, item);
}

// The scene's element pass (r3 = the scene): every element runs its hook
// entries, then, unless the skip list names it, takes its draw parameters and
// is drawn.
PPC_FUNC_IMPL(__imp__sub_82620A38) { ls::prop_draw(ctx, base, kElementPass); }

// Queues the composite callback for the scene (r3) in the list at queue +48,
// the first screen texture chosen for it first, queued or not.
PPC_FUNC_IMPL(__imp__sub_82621A48) { ls::queue_entry(ctx, base, kCompositeEntry); }

// Item 91 drawn highlighted, then the scene's late draw (the camera-facing
// prop pair) queued in the list at queue +80 (r3 = the scene).
PPC_FUNC_IMPL(__imp__sub_82625A20) {
  const uint64_t scene = ctx.r3;
  ctx.r3 = ls::scene_prop(base, r32(scene), kLateDrawItem);
  guest::call_indirect(ctx, base, kHighlightedDraw);
  ctx.r3 = scene;
  ls::queue_entry(ctx, base, kLateDrawEntry);
}
