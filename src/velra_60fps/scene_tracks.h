// Scene camera tracks at a 60 Hz loop: the game step an update sees, and the
// fractional key sample of the track-curve sampler.
#pragma once

#include <cstdint>

namespace velra::native60 {

// The game's per-frame step (f32).
constexpr uint32_t kGameStep = 0x833B84CC;

// For the length of a translated call, hands it the game step divided by the
// tick scale (velra_native60_tick_scale as a float; nothing when it is 1 or
// not a positive finite number). Nested scopes on one thread divide once:
// only the outermost writes, and puts the step back afterwards unless the
// call stored a value of its own there.
class Native60StepScaling {
 public:
  explicit Native60StepScaling(uint8_t* base);
  ~Native60StepScaling();
  Native60StepScaling(const Native60StepScaling&) = delete;
  Native60StepScaling& operator=(const Native60StepScaling&) = delete;

 private:
  uint8_t* base_;
  bool counted_ = false;
  bool wrote_ = false;
  uint32_t saved_ = 0;
  uint32_t written_ = 0;
};

// The calling thread's pending fractional sample: the track-curve sampler,
// called for key `index` of `limit`, answers the curve `fraction` of the way
// towards key index + 1. fraction 0: none.
struct Native60FractionalSample {
  uint32_t index = 0;
  uint32_t limit = 0;
  float fraction = 0.0f;
};
Native60FractionalSample& FractionalSampleRequest();

// Fractional samples answered on this thread (tests).
uint64_t FractionalSamples();

}  // namespace velra::native60
