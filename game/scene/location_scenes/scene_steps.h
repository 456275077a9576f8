// The step lists of the location scene classes' loaders, starts and frame
// updates, and the three small frame-method shapes beside them: the clock of
// a class's animated objects, the phase switch and the view-mode motion step.
//
// A step list is a constexpr array of SceneStep; each guest method runs its
// list with r3 = the scene object. Every call a step makes goes through the
// guest function table (by address), in the order of the list.
#pragma once

#include <cstdint>
#include <span>

#include "ppc/ppc_context.h"

namespace velra::game::location_scenes {

// The word at this address is the base of the slot's shared array of 40-byte
// object records.
constexpr uint32_t kSharedObjectRecords = 0x839850C8;
// The draw-state record handed to the draw-state set-up.
constexpr uint32_t kDrawStateRecord = 0x83C4502C;
constexpr uint32_t kDrawStateSetup = 0x825A7298;
constexpr uint32_t kCompositeParts = 0x825AFDA8;  // takes a composite's part table
constexpr uint32_t kCompositeClock = 0x825AFF68;  // one step of a composite's clock
constexpr uint32_t kEmitterRecordArray = 0x825D2C10;
constexpr uint32_t kEmitterListLayout = 0x82673768;
constexpr uint32_t kScreenFrame = 0x83985134;  // a class's 40-frame screen animation

enum class StepOp : uint8_t {
  Reserve,           // +24 = count; arena method 0 with r4 = count
  Commit,            // +28 = count; arena method 1 with r4 = count
  LoadProps,         // +8 = count, +4 = address; load every prop while i < +8
                     // (none at address 0 when `extra` is 1)
  IdentityProps,     // method 8 of `count` props with the identity matrix
  DrawState,         // the draw-state set-up with the float at +76
  NamedRecords,      // +12 of the `count` records named at `address` = the value
  PlacementRecords,  // the word at `address` + 96 x i, `count` times = the value
  PartTable,         // six part records at `address`: +12 = base + 40 x (+8)
  Composite,         // the composite `address` takes the part table `extra`
  AnimatedObject,    // `address` +20 = `extra`, +24 = `extra2`, +4 = the object
  EmitterPool,       // the slot's emitter pool of `count` records
  ClockReset,        // the float at `address` = the float at `extra`
  CompositeStart,    // one clock step of the composite `address`
  Counter40,         // unpaused: the screen frame word steps modulo 40
  Call,              // `address` with r3 = the object (or r3 = `extra`, r4 = the object)
  CallUnlessPaused,  // Call while the pause word is 0
  Named,             // the step's own routine
  CycleCounter,      // unpaused: the word at `address` steps modulo `count`
                     // (not on frames whose +44 has a bit of `extra` set)
  RandomFrame,       // the frame animation record at `address` takes a random current frame
  AdvanceClock,      // unpaused: the float at `address` advances by the frame time step
  ViewMask,          // prop `count` (of the object's +4) takes the view mask `extra`
  VariantState,      // the variant set at the object + 48 takes the view mode as its state
  InstanceFeed,      // the model instance (+176) takes 64 bytes `address` -> `extra`; +180 flips
  DriftRecords,      // unpaused: `count` 48-byte drifting records at `address` advance
  RenderTarget,      // the render record at the object + 80: `count` x `count` textures
};

// Where a link step's value comes from.
enum class LinkValue : uint8_t {
  SharedRecords,  // the word at kSharedObjectRecords
  PropTable,      // word +4 of the object
};

using NamedStep = void (*)(PPCContext& ctx, uint8_t* base, uint32_t object);

struct SceneStep {
  StepOp op;
  uint32_t address = 0;
  uint32_t count = 0;
  uint32_t extra = 0;
  uint32_t extra2 = 0;
  LinkValue value = LinkValue::SharedRecords;
  NamedStep named = nullptr;
};

// The steps as the rows write them.
namespace steps {
constexpr SceneStep reserve(uint32_t bytes) { return {StepOp::Reserve, 0, bytes}; }
constexpr SceneStep commit(uint32_t bytes) { return {StepOp::Commit, 0, bytes}; }
constexpr SceneStep load_props(uint32_t table, uint32_t count) {
  return {StepOp::LoadProps, table, count};
}
constexpr SceneStep identity_props(uint32_t count) { return {StepOp::IdentityProps, 0, count}; }
constexpr SceneStep draw_state() { return {StepOp::DrawState}; }
constexpr SceneStep named_records(uint32_t names, uint32_t count, LinkValue value) {
  return {StepOp::NamedRecords, names, count, 0, 0, value};
}
// `first_word` is word +88 of the first 96-byte record.
constexpr SceneStep placement_records(uint32_t first_word, uint32_t count, LinkValue value) {
  return {StepOp::PlacementRecords, first_word, count, 0, 0, value};
}
constexpr SceneStep part_table(uint32_t table) { return {StepOp::PartTable, table}; }
constexpr SceneStep composite(uint32_t object, uint32_t parts) {
  return {StepOp::Composite, object, 0, parts};
}
constexpr SceneStep animated_object(uint32_t object, uint32_t table20, uint32_t table24) {
  return {StepOp::AnimatedObject, object, 0, table20, table24};
}
constexpr SceneStep emitter_pool(uint32_t count) { return {StepOp::EmitterPool, 0, count}; }
constexpr SceneStep clock_reset(uint32_t time, uint32_t value) {
  return {StepOp::ClockReset, time, 0, value};
}
constexpr SceneStep composite_start(uint32_t object) { return {StepOp::CompositeStart, object}; }
constexpr SceneStep counter40() { return {StepOp::Counter40}; }
constexpr SceneStep call(uint32_t target) { return {StepOp::Call, target}; }
// r3 = `r3`, r4 = the object.
constexpr SceneStep call_with(uint32_t target, uint32_t r3) {
  return {StepOp::Call, target, 0, r3};
}
constexpr SceneStep call_unless_paused(uint32_t target) {
  return {StepOp::CallUnlessPaused, target};
}
constexpr SceneStep named(NamedStep step) {
  return {StepOp::Named, 0, 0, 0, 0, LinkValue::SharedRecords, step};
}
// Unpaused: word = (word + 1) modulo `modulus`, unsigned.
constexpr SceneStep cycle_counter(uint32_t word, uint32_t modulus) {
  return {StepOp::CycleCounter, word, modulus};
}
// cycle_counter on the frames whose frame counter (the object's +44) has
// none of the bits of `held` set.
constexpr SceneStep cycle_counter_unless(uint32_t word, uint32_t modulus, uint32_t held) {
  return {StepOp::CycleCounter, word, modulus, held};
}
// One raw random word modulo the record's frame count (+4) becomes its
// current frame (+28).
constexpr SceneStep random_frame(uint32_t record) { return {StepOp::RandomFrame, record}; }
// load_props that loads nothing when the prop table's address is 0.
constexpr SceneStep load_props_unless_null(uint32_t table, uint32_t count) {
  return {StepOp::LoadProps, table, count, 1};
}
// Unpaused: the float at `time` advances by the frame time step.
constexpr SceneStep advance_clock(uint32_t time) { return {StepOp::AdvanceClock, time}; }
// Word +36 of prop `prop` (the object's +4 read afresh) = `mask`.
constexpr SceneStep view_mask(uint32_t prop, uint32_t mask) {
  return {StepOp::ViewMask, 0, prop, mask};
}
// sub_825ACF40 with r3 = the object + 48 and r4 = the view-mode word.
constexpr SceneStep variant_state() { return {StepOp::VariantState}; }
// The 64 bytes at `source` are copied to `parameters`, the object's model
// instance (handle +176, passed as it is) deforms and uploads (r4 = 0), and
// the object's word +180 flips between 0 and 1.
constexpr SceneStep instance_feed(uint32_t source, uint32_t parameters) {
  return {StepOp::InstanceFeed, source, 0, parameters};
}
// drift_records over `count` records at `records`.
constexpr SceneStep drift_records(uint32_t records, uint32_t count) {
  return {StepOp::DriftRecords, records, count};
}
// The texture headers of the render record at the object + 80: r4 = the
// object's slot (+36), two levels of `size` x `size`.
constexpr SceneStep render_target(uint32_t size) { return {StepOp::RenderTarget, 0, size}; }
}  // namespace steps

// load_props that loads no prop while the scene's asset handle (+40) is 0.
constexpr SceneStep load_props_with_assets(uint32_t table, uint32_t count) {
  return {StepOp::LoadProps, table, count, 0, 1};
}

// Unpaused, each 48-byte drifting record's phase (+12) grows by its step
// (+20) and drops by 1 once it reaches 1 (no wrap below 0); its age (+44)
// grows by 1, and when the age is not below its lifetime (+36; also when
// unordered) the record takes new random values (sub_825D80B8).
void drift_records(PPCContext& ctx, uint8_t* base, uint32_t records, uint32_t count);

// Runs the steps in order with r3 = the scene object.
void scene_steps(PPCContext& ctx, uint8_t* base, std::span<const SceneStep> steps);

// One clock of an animated object: the float at `time` advances by the frame
// time step, only while the word at `gate` is not 0 when `gate` is set.
// Besides its gate, an entry may follow the answer of the clock's predicate.
enum class ClockWhen : uint8_t {
  Always,
  PredicateClear,  // the predicate gives 0 and the event `event` (if any) is not running
  PredicateSet,    // the predicate gives non-zero or the event `event` (if any) runs
};
struct ClockEntry {
  uint32_t time;
  uint32_t gate = 0;
  ClockWhen when = ClockWhen::Always;
  uint32_t event = 0;  // an event id that counts as the predicate set; 0: none
};
// The clock method: unpaused, each entry advances in order; with
// `effect_centre` the scene effect then takes the centre point (every frame).
struct SceneClock {
  std::span<const ClockEntry> entries;
  bool effect_centre = false;
  // The effect record and the floats of the centre's x and z.
  uint32_t effect_record = 0x83C466A0;
  uint32_t centre_x = 0x833B5340;
  uint32_t centre_z = 0x833B5348;
  // Not 0: asked once (no argument, its r3) before the entries of an
  // unpaused frame.
  uint32_t predicate = 0;
  // The class's own step, run first on every frame, paused or not (r3 = the
  // object).
  NamedStep before = nullptr;
};
void scene_clock(PPCContext& ctx, uint8_t* base, const SceneClock& clock);

// One call of a phase step: made when r4 (unsigned) equals `phase`, with
// r3 = `r3` (0: the object), and with `needs_event` only while an event runs.
struct PhaseCall {
  uint32_t phase;
  uint32_t target;
  uint32_t r3 = 0;
  bool needs_event = false;
  // Not 0: only while the running event (the event-active word, then the
  // event id) is this one.
  uint32_t event_id = 0;
  // Made whatever r4 holds (a method without a phase argument).
  bool any_phase = false;
  // Set: this step of the class runs in place of the call to `target`.
  NamedStep named = nullptr;
};
void phase_switch(PPCContext& ctx, uint8_t* base, std::span<const PhaseCall> calls);

// The motion step: the table (a, b, a, b) indexed by the view mode gives f1
// for `target` (r3 = the object + `record`, r4 = r5 = -1). With `mode2` set,
// view mode 2 takes the float there and the other modes `a`.
// for `target` (r3 = the object + `record`, r4 = r5 = -1).
// With `random_variant` r5 is instead the lowest bit of the next random word.
// With `mode1` set, view mode 1 takes the float there (a, mode1, a, b).
struct VariantStep {
  uint32_t a;
  uint32_t b;
  uint32_t target;
  uint32_t record;
  uint32_t mode2 = 0;
  bool random_variant = false;
  uint32_t mode1 = 0;
  // Not 0: view mode 2 alone takes the float here, the other modes keep
  // (a, b, ., b).
  uint32_t mode2_alone = 0;
  // View modes above 3 take the entry of view mode 3 (the table has four).
  bool clamp_view_mode = false;
};
void variant_step(PPCContext& ctx, uint8_t* base, const VariantStep& step);

}  // namespace velra::game::location_scenes
