// JointedRigScene's per-frame methods: the frame clock, the animation steps
// with the event callbacks and the emitter pass, and the update with its
// event triggers of the animated models and of the jointed rig.
#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/rig_pose.h"
#include "scene/location_scenes/scene_steps.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u16;
using guest::load_u32;
using guest::load_u8;
using guest::store_u32;

constexpr uint32_t kModeByte = 0x833B851B;
constexpr uint32_t kEventNumber = kEventRecord + 6;
constexpr uint32_t kEventFrame = kEventRecord + 28;
constexpr uint32_t kGlobalObject = 0x82E2DA60;
constexpr uint32_t kSceneActiveTest = 0x82611FA0;
constexpr uint32_t kEvent144Test = 0x8261BB20;
constexpr uint32_t kModelStep = 0x825A57F8;

// The nine animated models, 336 bytes apart.
constexpr uint32_t model(uint32_t k) { return 0x82E4E2B0 + 336 * k; }

bool paused(const uint8_t* base) { return load_u32(base, kTimingPause) != 0; }
bool event_is(const uint8_t* base, uint32_t id) {
  return load_u8(base, kEventRecord) == 1 && load_u16(base, kEventNumber) == id;
}
void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}
uint32_t test(PPCContext& ctx, uint8_t* base, uint32_t predicate) {
  guest::call_indirect(ctx, base, predicate);
  return guest::r32(ctx.r3);
}

// ---- Frame clock ----

constexpr ClockEntry kInactiveClock[] = {{.time = 0x82E4E0DC}};
constexpr ClockEntry kActiveClock[] = {{.time = 0x82E4E15C, .gate = 0x82E4E170}};
constexpr SceneClock kInactiveClockRow{.entries = kInactiveClock};
constexpr SceneClock kActiveClockRow{.entries = kActiveClock};

// The scene runs, the global object steps, one clock advances (the first
// while the scene-active test fails, the gated second while it holds), and
// the event-144 model steps while that event runs (its word clears else).
void frame_clock(PPCContext& ctx, uint8_t* base) {
  guest::Frame frame(ctx, base, 0x60);
  store_u32(base, 0x82E4E0B0, 1);
  guest::call_virtual(ctx, base, kGlobalObject, 6);
  scene_clock(ctx, base,
              test(ctx, base, kSceneActiveTest) == 0 ? kInactiveClockRow : kActiveClockRow);
  if (test(ctx, base, kEvent144Test) == 0) {
    store_u32(base, 0x83986220, 0);
  } else {
    guest::call_indirect(ctx, base, 0x8261BE18);
  }
}

// ---- Animation steps ----

// Step 2: the second timed track is evaluated while the scene is active.
void evaluate_track(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (test(ctx, base, kSceneActiveTest) != 0) call(ctx, base, 0x825B0050, 0x82E4E140);
}
// Step 3: during the running event 0 the entry set updates, and its view
// blocking while it has an entry.
void entry_set(PPCContext& ctx, uint8_t* base, uint32_t) {
  constexpr uint32_t kEntrySet = 0x82E4DC00;
  if (load_u32(base, kEventActiveWord) == 0 || load_u32(base, kRunningEventId) != 0) return;
  guest::call_virtual(ctx, base, kEntrySet, 1);
  if (load_u32(base, kEntrySet + 0x90) != 0) call(ctx, base, 0x825AB130, kEntrySet);
}
// Step 4: the global object's animation step.
void global_step(PPCContext& ctx, uint8_t* base, uint32_t) {
  guest::call_virtual(ctx, base, kGlobalObject, 3);
}

constexpr PhaseCall kPhases[] = {
    {.phase = 2, .target = 0, .named = evaluate_track},
    {.phase = 3, .target = 0, .named = entry_set},
    {.phase = 3, .target = 0x825B9830, .r3 = 0x83C87240},
    {.phase = 4, .target = 0, .named = global_step},
    {.phase = 4, .target = 0x825A4550, .r3 = 0x82E4E0A0},
    {.phase = 4, .target = 0x82617460},
};

// ---- Update ----

constexpr uint32_t kFadeRecords = 0x82B78D40;
constexpr uint32_t kFadeCount = 6;

// The level-triggered event work: the models of events 63/82 (or the mode
// byte 2), 39, 226 and 230, the second trigger block, the models of events
// 209 and 252, and the rig while one of its two events runs.
void event_triggers(PPCContext& ctx, uint8_t* base, uint32_t object) {
  if (test(ctx, base, 0x82618918) != 0) call(ctx, base, kModelStep, model(0));
  if (event_is(base, 39)) call(ctx, base, kModelStep, model(1));
  if (event_is(base, 226)) call(ctx, base, kModelStep, model(2));
  if (event_is(base, 230)) {
    call(ctx, base, kModelStep, model(3));
    call(ctx, base, kModelStep, model(4));
  }
  call(ctx, base, 0x82618F50, object);
  if (event_is(base, 209)) call(ctx, base, kModelStep, model(7));
  if (event_is(base, 252)) call(ctx, base, kModelStep, model(8));
  if (load_u8(base, kEventRecord) != 1) return;
  const uint32_t event = load_u16(base, kEventNumber);
  if (event != load_u32(base, 0x82B79160) && event != load_u32(base, 0x82B79164)) return;
  store_u32(base, 0x83C82A98, load_u16(base, kLeadCharacterWord));
  store_u32(base, 0x83C82A9C, 0);
  guest::Frame frame(ctx, base, 0xA0);
  engine::pass_matrix(ctx, base, rig_identity(), 2);
  ctx.r3 = frame.local(0x60);
  ctx.r4 = kJointedRigRecord;
  guest::call_indirect(ctx, base, 0x8261AB58);
}

// The jet advances during events 64, 155 and 185.
void jet_step(PPCContext& ctx, uint8_t* base, uint32_t) {
  if (event_is(base, 64) || event_is(base, 155) || event_is(base, 185))
    guest::call_indirect(ctx, base, 0x82550508);
}

constexpr SceneStep kUpdate[] = {
    steps::instance_feed(0x8398A4E0, 0x83C83510),
    steps::call(0x82621080),
    steps::draw_state(),
    steps::call(0x82614EA0),
    steps::drift_records(kFadeRecords, kFadeCount),
    steps::named(event_triggers),
    steps::cycle_counter(0x83986094, 40),
    steps::named(jet_step),
};

// The frame of the running event, truncated with the guest's saturation.
int32_t event_frame(const uint8_t* base) { return guest::to_s32(load_f32(base, kEventFrame)); }

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;
namespace engine = velra::game::engine;

// Frame clock method (r3 not read).
PPC_FUNC_IMPL(__imp__sub_82612778) { frame_clock(ctx, base); }

// Animation steps: r3 = the scene, r4 = the step (2, 3 or 4; others do nothing).
PPC_FUNC_IMPL(__imp__sub_82613030) { phase_switch(ctx, base, kPhases); }

// End of animation step 4 (r3 not read): the event callbacks whose event
// runs (each compares with the event as the one before left it, only while
// unpaused), then, unless the running event is one of the four excluded, the
// vector emitters and during event 241 the bone effects; the emitters
// update in every case.
PPC_FUNC_IMPL(__imp__sub_82617460) {
  constexpr uint32_t kCallbacks = 0x82E4E174, kExcluded = 0x82B78FB4;
  guest::Frame frame(ctx, base, 0x60);
  for (uint32_t k = 0; k < 5; ++k) {
    const uint32_t record = kCallbacks + 8 * k;
    if (load_u8(base, kEventRecord) == 1 &&
        load_u16(base, kEventNumber) == load_u32(base, record) && !paused(base)) {
      guest::call_indirect(ctx, base, load_u32(base, record + 4));
    }
  }
  const bool running = load_u8(base, kEventRecord) == 1 || load_u8(base, kModeByte) == 2;
  const uint32_t event = load_u16(base, kEventNumber);
  bool excluded = false;
  for (uint32_t k = 0; running && k < 4; ++k)
    excluded |= load_u32(base, kExcluded + 4 * k) == event;
  if (!excluded) {
    guest::call_indirect(ctx, base, 0x826752D0);
    if (running && event == 241) guest::call_indirect(ctx, base, 0x825A4A10);
  }
  guest::call_indirect(ctx, base, 0x82672C20);
}

// Per-frame update: r3 = the scene.
PPC_FUNC_IMPL(__imp__sub_82612850) { scene_steps(ctx, base, kUpdate); }

// Second trigger block (r3 not read): the model of events 108 and 121, and
// during event 121 the second model, which at frame 422 (unpaused) spawns
// four emitters of kind 66 at its position.
PPC_FUNC_IMPL(__imp__sub_82618F50) {
  guest::Frame frame(ctx, base, 0x60);
  if (event_is(base, 108) || event_is(base, 121)) call(ctx, base, kModelStep, model(5));
  if (!event_is(base, 121)) return;
  call(ctx, base, kModelStep, model(6));
  if (paused(base) || event_frame(base) != 422) return;
  const float zero = load_f32(base, 0x823E9434);
  const engine::Vec4 lift{zero, load_f32(base, 0x821CB190), zero, zero};
  for (int k = 0; k < 4; ++k) {
    ctx.r3 = 66;
    ctx.f1 = load_f32(base, 0x82064468);
    engine::set_vreg(ctx, 1, engine::load_vec4(base, model(6) + 0xE0 + 48));
    engine::set_vreg(ctx, 2, lift);
    guest::call_indirect(ctx, base, 0x82672E40);
  }
}
