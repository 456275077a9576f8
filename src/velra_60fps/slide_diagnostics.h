// Read-only diagnostics of the water slide while velra_native60_counter_scan
// is on (the flicker trace also with velra_native60_dev_keys): the ride dump
// of three guest blocks, the outro trace of the result scene and end phase,
// and the flicker trace around the ride's simulated frames.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velra::native60 {

// The pacing's engine-frame stamps that the traces read (all ones: never).
struct SlideStamps {
  uint64_t result_scene = ~uint64_t{0};
  uint64_t end_phase = ~uint64_t{0};
  uint64_t step = ~uint64_t{0};  // the latest simulated update of ride, result scene or end
};
SlideStamps& SlideStampsNow();

// A guest block a dump samples on every update: its words (host order),
// sample-major.
struct Native60DumpBlock {
  const char* name;
  uint32_t address;
  uint32_t bytes;
  std::vector<uint32_t> samples;
};
// The dump writer: with two samples or more, one line "{prefix}{name}+{byte
// offset}:{values}" per word whose bits changed between samples, every sample
// of the word printed as a float with `precision` significant digits when all
// of them are float-like (finite, at most 1,000,000 in magnitude, zero or at
// least 0.000001 in magnitude; minus zero is not), else all in hex.
void Native60LogDumpWords(const std::vector<Native60DumpBlock>& blocks, uint32_t samples,
                          int precision, std::string_view prefix);

// One ride update's sample (manager = the slide manager); the sample count.
uint32_t Native60SlideDumpSample(uint8_t* base, uint32_t manager);
// The game step's shares: the idle end of a dump and the two traces.
void Native60SlideDumpIdle();
void Native60SlideOutroTrace(uint8_t* base);
void Native60SlideFlickerTrace(uint8_t* base);

}  // namespace velra::native60
