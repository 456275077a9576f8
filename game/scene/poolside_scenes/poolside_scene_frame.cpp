// The poolside scene's per-frame methods besides the draw hub: the update
// that runs the clocks, the effect step, the render-state step, the three
// animation phases, the motion step and the stop method.
#include "ppc/guest.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

// Advances the scene's clocks, effect counter and phase, drives its animated objects in numbered
// phases, and binds the one object that needs parts and slot data. The methods share state at
// fixed guest addresses rather than through arguments, and the effect's render hook reads the
// counter and phase left here. The pause word holds back the clocks and several steps, while other
// calls go on during a pause. Methods that need the scene object after a call copy it from r3
// first, since calls reuse that register.
constexpr uint32_t kPaused = 0x82E2DD3C;
constexpr uint32_t kFrameDelta = 0x82E2DD44;
constexpr uint32_t kViewMode = 0x82E2DDD8;
constexpr uint32_t kEffectRecord = 0x83C653D0;
constexpr uint32_t kInstanceSet = 0x82E3ABA0;
constexpr uint32_t kItemSet = 0x82E3AE60;
constexpr uint32_t kClockA = 0x82E3AC04;
constexpr uint32_t kEvaluator = 0x82E3AC68;
constexpr uint32_t kEvaluatorClock = 0x82E3AC84;
constexpr uint32_t kEvaluatorRuns = 0x82E3AC98;
constexpr uint32_t kClockB = 0x82E3ACB8;
constexpr uint32_t kFrameCounter = 0x8398523C;
constexpr uint32_t kPhase = 0x83985488;
constexpr uint32_t kPhaseCopy = 0x83C64BD8;
constexpr uint32_t kAnimatedObject = 0x82E3A7B0;
constexpr uint32_t kAnimRecords = 0x83C6D010;
constexpr uint32_t kEventActive = 0x834204BC;
constexpr uint32_t kEventNumber = 0x833B7454;

void call_with(PPCContext& ctx, uint8_t* base, uint32_t routine, uint32_t r3) {
  ctx.r3 = r3;
  guest::call_indirect(ctx, base, routine);
}

bool paused(const uint8_t* base) { return load_u32(base, kPaused) != 0; }

void advance(uint8_t* base, uint32_t clock, float d) {
  store_f32(base, clock, load_f32(base, clock) + d);
}

void frame_update(PPCContext& ctx, uint8_t* base) {
  const uint32_t self = guest::r32(ctx.r3);
  call_with(ctx, base, 0x825E9C58, self);
  const float c = load_f32(base, 0x820BD90C);
  ctx.r3 = kEffectRecord;
  // Both sums take elements 0 and 2 of two positions and leave out element 1, the height.
  ctx.f1 = (load_f32(base, 0x833B5B40) + load_f32(base, 0x833B5340)) * c;
  ctx.f2 = (load_f32(base, 0x833B5B48) + load_f32(base, 0x833B5348)) * c;
  guest::call_indirect(ctx, base, 0x8262AFC8);
  // No registers are set for this call, so it sees whatever the call before it left. Keep the two
  // adjacent.
  guest::call_indirect(ctx, base, 0x8262AF50);
  // Set on every update, paused or not; phase 2 of animation_step passes this set on.
  store_u32(base, kInstanceSet + 16, 1);
  if (!paused(base)) {
    // Read once, so all clocks move by the same amount even if a later step changes the delta.
    const float d = load_f32(base, kFrameDelta);
    advance(base, kClockA, d);
    if (load_u32(base, kEvaluatorRuns) != 0) advance(base, kEvaluatorClock, d);
    advance(base, kClockB, d);
    guest::call_indirect(ctx, base, 0x825F1920);
    // The pause word is read again before each of these steps because the one before may have set
    // it. The clocks have already moved by then and are not wound back.
    if (!paused(base)) guest::call_indirect(ctx, base, 0x825F2110);
    if (!paused(base)) guest::call_indirect(ctx, base, 0x825F3220);
  }
  call_with(ctx, base, 0x825F0298, self);
}

void effect_step(PPCContext& ctx, uint8_t* base) {
  const uint32_t self = guest::r32(ctx.r3);
  call_with(ctx, base, 0x825E7968, self);
  if (!paused(base)) {
    // Runs 0, 1, 2, 3, 4 and back to 0. The render hook indexes its resource words with this, so
    // the range must fit that table.
    store_u32(base, kFrameCounter, (load_u32(base, kFrameCounter) + 1) % 5);
    call_with(ctx, base, 0x8262B080, kEffectRecord);
    float phase = load_f32(base, kPhase) - load_f32(base, 0x8228A57C);
    // A single addition brings the phase back, which is enough as long as the step is no larger
    // than the wrap amount. With a step of 0.25 and a wrap of 1, say, 0.125 would go to -0.125 and
    // then 0.875.
    if (phase < 0.0f) phase += load_f32(base, 0x82063DE0);
    store_f32(base, kPhase, phase);
    store_f32(base, kPhaseCopy, phase);
  }
  call_with(ctx, base, 0x825E8F68, self);
  call_with(ctx, base, 0x825E9478, self);
}

void render_state_step(PPCContext& ctx, uint8_t* base) {
  if (load_u32(base, 0x8398497C) != 0) return;
  guest::call_indirect(ctx, base, 0x82551978);
  // The routine answers in r3; a nonzero answer leaves the render state alone.
  if (guest::r32(ctx.r3) != 0) return;
  guest::call_indirect(ctx, base, 0x8254B018);
  store_f32(base, 0x83984F20, load_f32(base, 0x821E083C));
  call_with(ctx, base, 0x82672CB8, 1);
}

void animation_step(PPCContext& ctx, uint8_t* base) {
  const uint32_t self = guest::r32(ctx.r3);
  switch (guest::r32(ctx.r4)) {
    case 2:
      call_with(ctx, base, 0x825A4550, kInstanceSet);
      call_with(ctx, base, 0x825F3110, kItemSet);
      break;
    case 3:
      // The object is stepped only during active event number 2; the evaluator and the four
      // records below are handled in either case.
      if (load_u32(base, kEventActive) != 0 && load_u32(base, kEventNumber) == 2) {
        guest::call_virtual(ctx, base, kAnimatedObject, 1);
        // Zero until binding_step has stored the part address, so an unbound object skips this
        // call.
        if (load_u32(base, kAnimatedObject + 0x90) != 0)
          call_with(ctx, base, 0x825AB130, kAnimatedObject);
      }
      call_with(ctx, base, 0x825B0050, kEvaluator);
      for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t record = kAnimRecords + 80 * k;
        // A pause skips just the first routine; the second still runs for each record.
        if (!paused(base)) call_with(ctx, base, 0x825B6750, record);
        call_with(ctx, base, 0x825B6FD8, record);
      }
      break;
    case 4:
      call_with(ctx, base, 0x825E9E48, self);
      call_with(ctx, base, 0x825EEF00, self);
      break;
    default: break;
  }
}

void motion_step(PPCContext& ctx, uint8_t* base) {
  const uint32_t self = guest::r32(ctx.r3);
  const float c0 = load_f32(base, 0x823EBF60), c1 = load_f32(base, 0x823EBF30),
              c2 = load_f32(base, 0x823EBF5C);
  // Modes 1 and 3 share a value. The mask keeps the index inside the table, so a mode of 5 would
  // read entry 1.
  const float by_mode[4] = {c0, c1, c2, c1};
  ctx.r3 = self + 48;
  ctx.r4 = 0xFFFFFFFFu;
  ctx.r5 = 0xFFFFFFFFu;
  ctx.f1 = by_mode[load_u32(base, kViewMode) & 3];
  guest::call_indirect(ctx, base, 0x825AD290);
}

void stop_method(PPCContext& ctx, uint8_t* base) {
  const uint32_t self = guest::r32(ctx.r3);
  call_with(ctx, base, 0x824B7258, 0);
  // This is the routine that hands the scene's ambient sound events to the voice code.
  call_with(ctx, base, 0x825F4608, self);
}

// Binds the animated object to its three parts and the slot's data, gives
// the parts their start values, publishes it, and sets the word +24 of the
// five listed elements.
void binding_step(PPCContext& ctx, uint8_t* base) {
  const uint32_t self = guest::r32(ctx.r3);
  const uint32_t o = kAnimatedObject;
  // Slot entries are 12 bytes apart, so slot 2 reads 0x833B88D0. The slot number at +36 must be
  // set before this runs.
  const uint32_t slot_data = load_u32(base, 0x833B88B8 + 12 * load_u32(base, self + 36));
  store_u32(base, o + 0x90, 0x82E3A570);
  store_u32(base, o + 0x98, 0);
  // Three parts of 176 bytes fill 0x82E3A570 up to 0x82E3A780, where the element list read below
  // begins. A larger count would make the loops write over that list.
  store_u32(base, o + 0x9C, 3);
  store_u32(base, o + 0xA4, 0);
  store_u32(base, o + 0xAC, 0);
  store_u32(base, o + 0xB0, 1);
  // The word at +8 is an offset from the start of the slot data, turned into an address here.
  store_u32(base, o + 0x94, slot_data + load_u32(base, slot_data + 8));
  for (uint32_t i = 0; i < load_u32(base, o + 0x9C); ++i) {
    const uint32_t part = load_u32(base, o + 0x90) + 176 * i;
    store_f32(base, part + 16, load_f32(base, 0x82063DE0));
    store_f32(base, part + 12, load_f32(base, 0x82063DE0));
  }
  for (uint32_t i = 0; i < load_u32(base, o + 0x9C); ++i) {
    // Both addresses must be nonzero before a part gets its +20 value; the +16 and +12 values
    // above are written without that test.
    if (load_u32(base, o + 0x90) == 0 || load_u32(base, o + 0x94) == 0) continue;
    store_f32(base, load_u32(base, o + 0x90) + 176 * i + 20, load_f32(base, 0x823E9434));
  }
  // Published after the fields and parts are filled, so a reader of this word finds a finished
  // object.
  store_u32(base, 0x839850A4, o);
  for (uint32_t j = 0; j < 5; ++j) {
    // Each 8-byte pair holds an element number and the word to store. Number 3 writes at 3 * 40 +
    // 24 = 144 bytes into the element table.
    const uint32_t index = load_u32(base, 0x82E3A780 + 8 * j);
    store_u32(base, load_u32(base, self + 4) + 40 * index + 24,
              load_u32(base, 0x82E3A780 + 8 * j + 4));
  }
}

}  // namespace
}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

PPC_FUNC_IMPL(__imp__sub_825E6900) { frame_update(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825E6C80) { effect_step(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825E7060) { render_state_step(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825E70C0) { animation_step(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825E71C8) { motion_step(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825E64B8) { stop_method(ctx, base); }
PPC_FUNC_IMPL(__imp__sub_825E74D8) { binding_step(ctx, base); }
