// The slow motion of serves and spikes: a ramp of the game time scale kept in
// the `SlowMotionRecord`. A ramp starts from the slow-motion start scale and
// moves by a fixed step per frame towards its end modifier; the player update
// steps it once per unpaused frame and the serve and spike actions start,
// restart or cancel it. All of it runs on the guest main thread.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"

namespace velra::game::volleyball {

// One kind of ramp: the image floats of its end modifier and of the factor
// that makes its step from the distance to cover, and its length in frames.
struct SlowMotionRamp {
  uint32_t end;
  int16_t duration;
  uint32_t step_factor;
};

// A smashed serve, a spike's take-off and a spike that ended without a launch.
// The first two end on the image float that the flight model also uses as its
// gravity factor.
constexpr SlowMotionRamp kServeSmashRamp{kGravityFactor, 10, 0x82064494};
constexpr SlowMotionRamp kSpikeTakeOffRamp{kGravityFactor, 3, 0x823EB984};
constexpr SlowMotionRamp kUnlaunchedSpikeRamp{kUnitFloat, 15, 0x823EB9D8};

inline SlowMotionRecord& slow_motion(uint8_t* base) {
  return guest::at<SlowMotionRecord>(base, kSlowMotion);
}

// Starts (or restarts) ramp `ramp` for player `owner`.
void start_slow_motion(uint8_t* base, uint8_t owner, const SlowMotionRamp& ramp);

// Ends any ramp at once and puts the game time scale back to the standard rate.
void cancel_slow_motion(uint8_t* base);

// One frame of a running ramp: the game time scale takes the current
// modifier, which then moves by the step until the duration is used up; the
// frame after, the record takes its end modifier and stops.
void step_slow_motion(uint8_t* base);

}  // namespace velra::game::volleyball
