// The slow-motion ramp of the game time scale (see slow_motion.h). The game
// time scale and the start scale are the game flow's speed modifier and
// applied modifier words; plain copies move floats by their bits.
#include "minigames/volleyball_match/slow_motion.h"

#include <bit>
#include <cstddef>

#include "core/game_flow/game_flow.h"

namespace velra::game::volleyball {

namespace {

namespace flow = velra::game::flow;

// Same owner byte that `clear_slow_motion` stores when no ramp runs.
constexpr uint8_t kNoOwner = 0xFF;

uint32_t field(size_t offset) { return kSlowMotion + static_cast<uint32_t>(offset); }

}  // namespace

void start_slow_motion(uint8_t* base, uint8_t owner, const SlowMotionRamp& ramp) {
  SlowMotionRecord& slow = slow_motion(base);
  // Read from the applied modifier, not from the record, so a restart does not continue from the
  // value the old ramp had reached.
  const uint32_t start = guest::load_u32(base, flow::kAppliedModifier.address);
  slow.owner = owner;
  slow.active = 1;
  slow.counter = 0;
  slow.duration = ramp.duration;
  guest::store_u32(base, field(offsetof(SlowMotionRecord, modifier)), start);
  guest::store_u32(base, field(offsetof(SlowMotionRecord, end_modifier)),
                   guest::load_u32(base, ramp.end));
  const float distance = guest::load_f32(base, ramp.end) - std::bit_cast<float>(start);
  // The step is signed, so one routine ramps both ways: start 1.0, end 0.5 and factor 0.1 would
  // give -0.05 per frame.
  slow.step = guest::load_f32(base, ramp.step_factor) * distance;
}

void cancel_slow_motion(uint8_t* base) {
  SlowMotionRecord& slow = slow_motion(base);
  const uint32_t standard = guest::load_u32(base, kUnitFloat);
  slow.owner = kNoOwner;
  slow.active = 0;
  slow.counter = 0;
  slow.duration = 0;
  guest::store_u32(base, field(offsetof(SlowMotionRecord, modifier)), standard);
  guest::store_u32(base, field(offsetof(SlowMotionRecord, end_modifier)), standard);
  guest::store_u32(base, field(offsetof(SlowMotionRecord, step)),
                   guest::load_u32(base, kNeutralFloat));
  // Written here because `step_slow_motion` returns early once `active` is 0 and would not restore
  // the scale.
  guest::store_u32(base, flow::kSpeedModifier.address, standard);
}

void step_slow_motion(uint8_t* base) {
  SlowMotionRecord& slow = slow_motion(base);
  if (slow.active == 0) return;
  // Stored before the modifier moves, so the first frame runs at the start scale. With duration 3,
  // successive calls store start, then start plus 1, 2 and 3 steps; the fourth call also ends the
  // ramp.
  guest::store_u32(base, flow::kSpeedModifier.address,
                   guest::load_u32(base, field(offsetof(SlowMotionRecord, modifier))));
  if (slow.counter.get() < slow.duration.get()) {
    slow.counter = static_cast<int16_t>(slow.counter.get() + 1);
    slow.modifier = slow.modifier.get() + slow.step.get();
  } else {
    // Only the record takes the exact end value; the game scale keeps what this call stored above.
    guest::store_u32(base, field(offsetof(SlowMotionRecord, modifier)),
                     guest::load_u32(base, field(offsetof(SlowMotionRecord, end_modifier))));
    slow.active = 0;
  }
}

}  // namespace velra::game::volleyball
