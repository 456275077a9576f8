// Stand-in for the wave-source records until their own header lands: the
// travelling wave front and the parameter record a restart copies into it,
// with the fields the producers, the stamping and the list set-up use. Only
// these two records belong here; everything else of the water is in
// water_records.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "minigames/water_surface/water_records.h"

namespace velra::game::water {

// A travelling wave front (124 bytes).
struct WaveSource {
  be<int32_t> slot;           // +0: -1 = unused
  be<int32_t> phase;          // +4: 3 = finished
  be<float> strength;         // +8
  be<float> envelope;         // +12
  be<float> progress;         // +16
  be<int32_t> timer;          // +20: ticks left
  be<int32_t> duration;       // +24
  be<float> presence[4];      // +28..+40: per surface
  be<uint32_t> params;        // +44: its `WaveParams`
  be<int32_t> crest_count;    // +48
  be<float> crest[2];         // +52, +56: crest vector
  be<float> travel[2];        // +60, +64: travel vector
  be<float> direction[2];     // +68, +72
  be<float> crest_length;     // +76
  be<float> half_wavelength;  // +80
  be<float> start[2];         // +84
  be<float> end[2];           // +92
  uint8_t unused_100[8];
  be<float> drawn[2];     // +108, +112: base point of the stamped crest line
  be<float> position[2];  // +116, +120
};
static_assert(sizeof(WaveSource) == kSourceBytes);
static_assert(offsetof(WaveSource, timer) == 20 && offsetof(WaveSource, presence) == 28 &&
              offsetof(WaveSource, params) == 44 && offsetof(WaveSource, crest_count) == 48 &&
              offsetof(WaveSource, travel) == 60 && offsetof(WaveSource, crest_length) == 76 &&
              offsetof(WaveSource, drawn) == 108 && offsetof(WaveSource, position) == 116);

constexpr int32_t kFinished = 3;  // the phase of a source that has run out

// What a restart copies into a source (40 bytes).
struct WaveParams {
  be<int32_t> count;       // +0: a course group's source count
  be<float> speed;         // +4
  be<float> crest_length;  // +8
  be<float> lowest;        // +12: strength range
  be<float> highest;       // +16
  be<float> wavelength;    // +20
  be<float> start[2];      // +24: (x, z)
  be<float> end[2];        // +32
};
static_assert(sizeof(WaveParams) == kParamsBytes && offsetof(WaveParams, start) == 24 &&
              offsetof(WaveParams, end) == 32);

}  // namespace velra::game::water
