/*
 * Runs the location scenes' step tables against guest memory. scene_steps takes the scene object
 * from r3 and hands each row to run, which picks the action by its op and leaves the longer ones
 * to helpers. The clock, phase and variant routines are separate entry points with row types of
 * their own. Results pass between steps through guest memory, such as the object's prop table word
 * +4 that LoadProps stores and later steps read, so row order matters. Guest calls overwrite
 * registers, so values needed later are first copied into locals.
 */
#include "scene/location_scenes/scene_steps.h"

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/location_scenes/location_scene_records.h"
#include "scene/location_scenes/emitter_records.h"
#include "scene/location_scenes/scene_textures.h"

namespace velra::game::location_scenes {

namespace {

using guest::load_f32;
using guest::load_u32;
using guest::r32;
using guest::store_f32;
using guest::store_u32;

// The object's own prop table and the shared records have this same stride, so index 3 is byte
// offset 120 in either.
constexpr uint32_t kPropSize = 40;
constexpr uint32_t kPlacementRecordSize = 96;
constexpr uint32_t kPartRecords = 6;
constexpr uint32_t kPartRecordSize = 16;
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kEffectCentreSet = 0x8262AFC8;
constexpr uint32_t kEffectCentreApply = 0x8262AF50;
constexpr uint32_t kRandomWord = 0x8273FA10;
constexpr uint32_t kVariantState = 0x825ACF40;
constexpr uint32_t kRenderTargetTextures = 0x82626548;

// Reads the word afresh each time, so a step that changes it affects the later steps of the same
// list.
bool paused(const uint8_t* base) { return load_u32(base, kTimingPause) != 0; }

// Sets r3 only. Other arguments must already be in their registers, and the callee's result is
// left in ctx.r3.
void call(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, target);
}

void arena_call(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t method, uint32_t bytes) {
  ctx.r4 = bytes;
  guest::call_virtual(ctx, base, object, method);
}

uint32_t link_value(const uint8_t* base, uint32_t object, LinkValue value) {
  return value == LinkValue::PropTable ? load_u32(base, object + 4)
                                       : load_u32(base, kSharedObjectRecords);
}

// The table and count are stored before the two guards, so the object holds them even when no prop
// is loaded.
void load_props(PPCContext& ctx, uint8_t* base, uint32_t object, const SceneStep& s) {
  const uint32_t resources = load_u32(base, object + 40);
  store_u32(base, object + 8, s.count);
  store_u32(base, object + 4, s.address);
  if (s.extra != 0 && load_u32(base, object + 4) == 0) return;
  if (s.extra2 != 0 && resources == 0) return;
  // Count and table address are read again on each pass, so a load method that changes either one
  // steers the rest of the loop.
  for (uint32_t i = 0; i < load_u32(base, object + 8); ++i) {
    ctx.r4 = resources;
    guest::call_virtual(ctx, base, load_u32(base, object + 4) + kPropSize * i, kPropLoad);
  }
}

// Method 8 of each prop with the identity matrix by value from r4 and the
// instance number 0 in the argument word behind the matrix.
void identity_props(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t count) {
  guest::Frame frame(ctx, base, 0x70);
  const engine::Mat4 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  for (uint32_t i = 0; i < count; ++i) {
    // The matrix is passed again for each prop because the previous call may have overwritten the
    // argument registers.
    engine::pass_matrix(ctx, base, identity, 1);
    guest::set_stack_arg(base, frame.sp(), 10, uint32_t{0});
    guest::call_virtual(ctx, base, load_u32(base, object + 4) + kPropSize * i, kPropSetMatrix);
  }
}

void draw_state(PPCContext& ctx, uint8_t* base, uint32_t object) {
  ctx.f1 = load_f32(base, object + 76);
  call(ctx, base, kDrawStateSetup, kDrawStateRecord);
}

// Turns the index at +8 of each part into an address at +12; index 2 gives records + 80. The index
// is kept, so the links can be rebuilt after the shared records move.
void part_table(uint8_t* base, uint32_t table) {
  const uint32_t records = load_u32(base, kSharedObjectRecords);
  for (uint32_t k = 0; k < kPartRecords; ++k) {
    const uint32_t part = table + kPartRecordSize * k;
    store_u32(base, part + 12, records + kPropSize * load_u32(base, part + 8));
  }
}

// Uses the same part count as part_table, so the table in `extra` must hold six records.
void composite(PPCContext& ctx, uint8_t* base, uint32_t object, const SceneStep& s) {
  ctx.r4 = object;
  ctx.r5 = load_u32(base, object + 36);
  ctx.r6 = kPartRecords;
  ctx.r7 = s.extra;
  call(ctx, base, kCompositeParts, s.address);
}

// Clears the slot's emitter kind record, builds `count` emitter records at
// the cursor, publishes them as the slot's pool, lays out the emitter lists
// behind them and commits those. Without an arena the pool has no records,
// so its capacity is 0 rather than the count asked for.
void emitter_pool(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t count) {
  const uint32_t slot = load_u32(base, object + 36);
  guest::fill_guest(base, kEmitterKindRecords + kEmitterKindRecordSize * slot, 0,
                    kEmitterKindRecordSize);
  ctx.r4 = count;
  call(ctx, base, kEmitterRecordArray, object);
  // Saved at once, because the layout call below replaces r3.
  const uint32_t records = r32(ctx.r3);
  publish_emitter_pool(base, slot, records, count);
  // Read only after the record array call, so a change that call makes to word +16 reaches the
  // layout.
  ctx.r4 = load_u32(base, object + 16);
  call(ctx, base, kEmitterListLayout, slot);
  // The layout call's result is the byte count to commit, so this must directly follow it.
  arena_call(ctx, base, object, kArenaCommit, r32(ctx.r3));
}

void instance_feed(PPCContext& ctx, uint8_t* base, uint32_t object, const SceneStep& s) {
  // The copy goes from `address` to `extra` and comes before both calls, so they run with the new
  // parameters in place.
  guest::copy_guest(base, s.extra, s.address, 64);
  const uint32_t handle = load_u32(base, object + 176);
  for (const uint32_t target : {0x824AF538u, 0x824AF888u}) {
    ctx.r4 = 0;
    call(ctx, base, target, handle);
  }
  // Flips bit 0 and keeps the other bits, so the word alternates only if it starts as 0 or 1.
  store_u32(base, object + 180, load_u32(base, object + 180) ^ 1u);
}

void run(PPCContext& ctx, uint8_t* base, uint32_t object, const SceneStep& s) {
  switch (s.op) {
    case StepOp::Reserve:
      store_u32(base, object + 24, s.count);
      arena_call(ctx, base, object, kArenaReserve, s.count);
      break;
    case StepOp::Commit:
      store_u32(base, object + 28, s.count);
      arena_call(ctx, base, object, kArenaCommit, s.count);
      break;
    case StepOp::LoadProps: load_props(ctx, base, object, s); break;
    case StepOp::IdentityProps: identity_props(ctx, base, object, s.count); break;
    case StepOp::DrawState: draw_state(ctx, base, object); break;
    // `address` is a list of record addresses here: entry 2 is read at +8, and word +12 of the
    // record it names is written. PlacementRecords instead writes straight into records lying 96
    // bytes apart.
    case StepOp::NamedRecords:
      for (uint32_t i = 0; i < s.count; ++i)
        store_u32(base, load_u32(base, s.address + 4 * i) + 12, link_value(base, object, s.value));
      break;
    case StepOp::PlacementRecords:
      for (uint32_t i = 0; i < s.count; ++i)
        store_u32(base, s.address + kPlacementRecordSize * i, link_value(base, object, s.value));
      break;
    case StepOp::PartTable: part_table(base, s.address); break;
    case StepOp::Composite: composite(ctx, base, object, s); break;
    case StepOp::AnimatedObject:
      store_u32(base, s.address + 20, s.extra);
      store_u32(base, s.address + 24, s.extra2);
      store_u32(base, s.address + 4, object);
      break;
    case StepOp::EmitterPool: emitter_pool(ctx, base, object, s.count); break;
    case StepOp::ClockReset: store_f32(base, s.address, load_f32(base, s.extra)); break;
    case StepOp::CompositeStart: call(ctx, base, kCompositeClock, s.address); break;
    case StepOp::Counter40:
      // Counts 0 to 39; 39 + 1 wraps to 0.
      if (!paused(base)) store_u32(base, kScreenFrame, (load_u32(base, kScreenFrame) + 1) % 40);
      break;
    case StepOp::CallUnlessPaused:
      if (paused(base)) break;
      [[fallthrough]];
    case StepOp::Call:
      // With `extra` 0, r4 is not set and keeps what earlier code left there, so a target reached
      // that way must not rely on it.
      if (s.extra != 0) ctx.r4 = object;
      call(ctx, base, s.address, s.extra != 0 ? s.extra : object);
      break;
    case StepOp::Named: s.named(ctx, base, object); break;
    case StepOp::CycleCounter:
      // With `extra` 1 the counter moves on even frames only, with 3 on every fourth. `count` must
      // not be 0, as it is the divisor.
      if (!paused(base) && (s.extra == 0 || (load_u32(base, object + 44) & s.extra) == 0))
        store_u32(base, s.address, (load_u32(base, s.address) + 1) % s.count);
      break;
    case StepOp::RandomFrame: {
      // One record and no chain: a random word of 13 with 5 frames gives start frame 3.
      const RandomStartRow one{s.address, 1, nullptr};
      random_start(ctx, base, one);
      break;
    }
    case StepOp::AdvanceClock:
      if (!paused(base))
        store_f32(base, s.address, load_f32(base, s.address) + load_f32(base, kTimingStep));
      break;
    case StepOp::ViewMask:
      // `count` is a prop index here; prop 2 has its mask at table + 116.
      store_u32(base, load_u32(base, object + 4) + kPropSize * s.count + 36, s.extra);
      break;
    case StepOp::VariantState:
      ctx.r4 = load_u32(base, kViewMode);
      call(ctx, base, kVariantState, object + 48);
      break;
    case StepOp::InstanceFeed: instance_feed(ctx, base, object, s); break;
    case StepOp::DriftRecords: drift_records(ctx, base, s.address, s.count); break;
    case StepOp::RenderTarget:
      ctx.r4 = load_u32(base, object + 36);
      ctx.r5 = 2;
      ctx.r6 = s.count;
      ctx.r7 = s.count;
      call(ctx, base, kRenderTargetTextures, object + 80);
      break;
  }
}

}  // namespace

void drift_records(PPCContext& ctx, uint8_t* base, uint32_t records, uint32_t count) {
  constexpr uint32_t kDriftSize = 48;
  if (paused(base)) return;
  const float one = load_f32(base, 0x82063DE0);
  for (uint32_t j = 0; j < count; ++j) {
    const uint32_t r = records + kDriftSize * j;
    float phase = load_f32(base, r + 12) + load_f32(base, r + 20);
    // One subtraction at most: 0.75 + 0.5 becomes 0.25, but 2.5 would become 1.5. A step must
    // therefore stay below 1 to keep the phase under 1.
    if (!(phase - one < 0.0f)) phase = phase - one;
    store_f32(base, r + 12, phase);
    const float age = load_f32(base, r + 44) + one;
    store_f32(base, r + 44, age);
    // Called after phase and age are stored, so the values it writes to the record are not
    // overwritten here.
    if (!(age < load_f32(base, r + 36))) call(ctx, base, 0x825D80B8, r);
  }
}

void scene_steps(PPCContext& ctx, uint8_t* base, std::span<const SceneStep> steps) {
  const uint32_t object = r32(ctx.r3);
  for (const SceneStep& s : steps) run(ctx, base, object, s);
}

void scene_clock(PPCContext& ctx, uint8_t* base, const SceneClock& clock) {
  // Runs ahead of the pause test, so a pause it sets or clears already counts for this frame.
  if (clock.before != nullptr) clock.before(ctx, base, r32(ctx.r3));
  if (!paused(base)) {
    bool predicate = false;
    if (clock.predicate != 0) {
      guest::call_indirect(ctx, base, clock.predicate);
      predicate = r32(ctx.r3) != 0;
    }
    const float step = load_f32(base, kTimingStep);
    for (const ClockEntry& e : clock.entries) {
      if (e.gate != 0 && load_u32(base, e.gate) == 0) continue;
      if (e.when != ClockWhen::Always) {
        const bool event = e.event != 0 && load_u32(base, kEventActiveWord) != 0 &&
                           load_u32(base, kRunningEventId) == e.event;
        // Skips the entry unless the combined state matches its kind. With the predicate 0 but the
        // entry's event running, PredicateSet advances and PredicateClear holds.
        if ((predicate || event) != (e.when == ClockWhen::PredicateSet)) continue;
      }
      store_f32(base, e.time, load_f32(base, e.time) + step);
    }
  }
  // Outside the pause block, so the centre is also passed on in paused frames.
  if (!clock.effect_centre) return;
  ctx.f1 = load_f32(base, clock.centre_x);
  ctx.f2 = load_f32(base, clock.centre_z);
  call(ctx, base, kEffectCentreSet, clock.effect_record);
  guest::call_indirect(ctx, base, kEffectCentreApply);
}

void phase_switch(PPCContext& ctx, uint8_t* base, std::span<const PhaseCall> calls) {
  const uint32_t object = r32(ctx.r3);
  // Both arguments are saved before the loop, since the first call made may change r3 and r4.
  const uint32_t phase = r32(ctx.r4);
  for (const PhaseCall& c : calls) {
    // There is no stop after a match: rows that share a phase all run, in table order. The event
    // tests below are made per row, so an earlier call can change their outcome.
    if (!c.any_phase && c.phase != phase) continue;
    if (c.needs_event && guest::load_u8(base, kEventRecord) != 1) continue;
    if (c.event_id != 0 &&
        (load_u32(base, kEventActiveWord) == 0 || load_u32(base, kRunningEventId) != c.event_id))
      continue;
    if (c.named != nullptr) {
      c.named(ctx, base, object);
      continue;
    }
    call(ctx, base, c.target, c.r3 != 0 ? c.r3 : object);
  }
}

void variant_step(PPCContext& ctx, uint8_t* base, const VariantStep& step) {
  const uint32_t object = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t table = frame.local(0x50);
  for (uint32_t i = 0; i < 4; ++i) {
    // `rate` is the address of a float, not its value. The plain table is a, b, a, b; `mode2`
    // gives a, a, mode2, a. `mode1` then replaces entry 1 and `mode2_alone` entry 2, so
    // `mode2_alone` wins over `mode2`.
    uint32_t rate = step.mode2 == 0 ? (i % 2 ? step.b : step.a) : (i == 2 ? step.mode2 : step.a);
    if (i == 1 && step.mode1 != 0) rate = step.mode1;
    if (step.mode2_alone != 0 && i == 2) rate = step.mode2_alone;
    store_f32(base, table + 4 * i, load_f32(base, rate));
  }
  uint64_t variant = guest::sign_extend(-1);
  if (step.random_variant) {
    // Drawn before f1, r4 and r5 are filled, because the call may overwrite them.
    guest::call_indirect(ctx, base, kRandomWord);
    variant = r32(ctx.r3) & 1;
  }
  uint32_t view = load_u32(base, kViewMode);
  // Without the clamp the view mode must already be 0 to 3, as it indexes four floats.
  if (step.clamp_view_mode && view > 3) view = 3;
  ctx.f1 = load_f32(base, table + 4 * view);
  ctx.r4 = guest::sign_extend(-1);
  ctx.r5 = variant;
  call(ctx, base, step.target, object + step.record);
}

}  // namespace velra::game::location_scenes
