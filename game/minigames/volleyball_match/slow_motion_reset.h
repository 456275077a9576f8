// The slow-motion record put back to "no slow motion", as the match teardown
// and the player reset before every rally leave it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"

namespace velra::game::volleyball {

// Owner none, not active, counter and duration 0, the current and end time
// scales at the unit constant and the step at the rest value (copied as
// words from the image).
inline void clear_slow_motion(uint8_t* base) {
  const uint32_t one = guest::load_u32(base, kUnitFloat);
  auto& slow = guest::at<SlowMotionRecord>(base, kSlowMotion);
  guest::store_u32(base, kSlowMotion + offsetof(SlowMotionRecord, modifier), one);
  guest::store_u32(base, kSlowMotion + offsetof(SlowMotionRecord, step),
                   guest::load_u32(base, kNeutralFloat));
  guest::store_u32(base, kSlowMotion + offsetof(SlowMotionRecord, end_modifier), one);
  slow.owner = 0xFF;
  slow.active = 0;
  slow.counter = 0;
  slow.duration = 0;
}

}  // namespace velra::game::volleyball
