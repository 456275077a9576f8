// Read-only diagnostics of the water slide while velra_native60_counter_scan
// is on (the flicker trace also with velra_native60_dev_keys): the ride dump
// of three guest blocks, the outro trace of the result scene and end phase,
// and the flicker trace around the ride's simulated frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velra::native60 {

// A guest block sampled once per update: sample t of word l at
// l + t * (bytes / 4).
struct Native60DumpBlock {
  std::string name;
  uint32_t address = 0;
  uint32_t bytes = 0;
  std::vector<uint32_t> samples;
};
// The dump writer: for every word that changed between two of the first
// `samples` samples, one line "VELRA native60 {label} {name}+{offset}:" with
// all its samples, as floats of `precision` significant digits when every
// sample is float-like (finite, at most 1e6 and 0 or at least 1e-6 in
// magnitude), else as hexadecimal words. Nothing below two samples.
void WriteNative60DumpWords(const std::vector<Native60DumpBlock>& blocks, uint32_t samples,
                            std::string_view label, int precision);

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
