// The line-object scene (141 elements): its frame clock, the predicate of its
// point-set sequences, its element draw parameters, the queued draw of its
// two animation managers and its animation step.
#include "guest.h"
#include "ppc/unbuilt_routine.h"
#include "scene/location_scenes/line_object_scene_draw.h"
#include "scene/location_scenes/prop_draw.h"
#include "scene/location_scenes/queue_commands.h"
#include "scene/location_scenes/scene_steps.h"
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
    .props_only = true,
    .before_prop = element_hooks,
};

constexpr uint32_t kSequence56 = 56;
constexpr uint32_t kWindowFirst = 430, kWindowLast = 500;

bool shown_sequence_is(const uint8_t* base, uint32_t a, uint32_t b) {
  const uint32_t number = lo::sequence_number(base);
  return lo::sequence_shown(base) && (number == a || number == b);
}

}  // namespace

// r3 = 1 while sequence 56 is shown within its frames 430 to 500, else 0.
PPC_FUNC_IMPL(__imp__sub_82622440) {
  const uint32_t frame =
      static_cast<uint32_t>(guest::to_s32(guest::load_f32(base, lo::kSequenceFrame)));
  ctx.r3 = shown_sequence_is(base, kSequence56, kSequence56) &&
                   frame - kWindowFirst <= kWindowLast - kWindowFirst
               ? 1
               : 0;
}

// r3 = 1 while sequence 114 or 188 is shown, else 0; touches r3 alone.
PPC_FUNC_IMPL(__imp__sub_82624AA8) { ctx.r3 = shown_sequence_is(base, 114, 188) ? 1 : 0; }

// r3 = 1 while sequence 98 is shown, else 0.
PPC_FUNC_IMPL(__imp__sub_82624C28) { ctx.r3 = shown_sequence_is(base, 98, 98) ? 1 : 0; }

// The scene's fixed elements with their setup nodes and marked parts
// (r3 = the scene).
PPC_FUNC_IMPL(__imp__sub_82621200) { velra::game::unbuilt_routine(ctx, base, 0x82621200); }
// The scene's element pass (r3 = the scene): every element runs its hook
// entries, then, unless the skip list names it, takes its draw parameters and
// is drawn.
PPC_FUNC_IMPL(__imp__sub_82620A38) { ls::prop_draw(ctx, base, kElementPass); }
// Queues the scene's composite pass (r3 = the scene).
PPC_FUNC_IMPL(__imp__sub_82621A48) { velra::game::unbuilt_routine(ctx, base, 0x82621A48); }
// Sequence 98's element and its queued draw (r3 = the scene).
PPC_FUNC_IMPL(__imp__sub_82625A20) { velra::game::unbuilt_routine(ctx, base, 0x82625A20); }
