// Read-only diagnostics of the water slide while velra_native60_counter_scan
// is on (the flicker trace also with velra_native60_dev_keys): the ride dump
// of three guest blocks, the outro trace of the result scene and end phase,
// and the flicker trace around the ride's simulated frames.
#pragma once

#include <cstdint>

namespace velra::native60 {

// The pacing's engine-frame stamps that the traces read (all ones: never).
struct SlideStamps {
  uint64_t result_scene = ~uint64_t{0};
  uint64_t end_phase = ~uint64_t{0};
  uint64_t step = ~uint64_t{0};  // the latest simulated update of ride, result scene or end
};
SlideStamps& SlideStampsNow();

// One ride update's sample (manager = the slide manager); the sample count.
uint32_t Native60SlideDumpSample(uint8_t* base, uint32_t manager);
// The game step's shares: the idle end of a dump and the two traces.
void Native60SlideDumpIdle();
void Native60SlideOutroTrace(uint8_t* base);
void Native60SlideFlickerTrace(uint8_t* base);

}  // namespace velra::native60
