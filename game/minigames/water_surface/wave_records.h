// Records of the race water's travelling wave fronts: the wave source, its
// parameter record and the course's wave emitter, and the one life cycle that
// every list of sources runs through (the course's free waves, the bow waves
// and the wakes). The producers of all three lists fill a parameter record,
// pick a slot and restart it; the wave update then moves every source along
// its way until it has faded out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::water {

using guest::be;

// One wave front, 124 bytes: a straight crest moving from a start point to an
// end point over a fixed number of ticks, fading in, holding and fading out.
struct WaveSource {
  be<int32_t> slot;           // +0: slot number in its list or group, -1 = unused
  be<int32_t> phase;          // +4: kFadeIn .. kFinished
  be<float> strength;         // +8
  be<float> envelope;         // +12: 0 to 1
  be<float> progress;         // +16: (duration - timer) / duration
  be<int32_t> timer;          // +20: ticks left
  be<int32_t> duration;       // +24: ticks
  be<float> presence[4];      // +28..+40: per surface, kept by the stamping
  be<uint32_t> params;        // +44: guest address of the source's WaveParams
  be<int32_t> crest_count;    // +48: at most kMaxCrests
  be<float> crest[2];         // +52, +56: crest vector, crest length long
  be<float> travel[2];        // +60, +64: travel direction, half wavelength long
  be<float> direction[2];     // +68, +72: unit travel direction
  be<float> crest_length;     // +76
  be<float> half_wavelength;  // +80
  be<float> start[2];         // +84, +88
  be<float> end[2];           // +92, +96
  uint8_t unused_100[8];      // +100
  be<float> drawn[2];         // +108, +112: base point of the stamped crest line
  be<float> position[2];      // +116, +120: current position
};
static_assert(sizeof(WaveSource) == 124);
static_assert(offsetof(WaveSource, timer) == 20 && offsetof(WaveSource, presence) == 28 &&
              offsetof(WaveSource, params) == 44 && offsetof(WaveSource, crest) == 52 &&
              offsetof(WaveSource, direction) == 68 && offsetof(WaveSource, start) == 84 &&
              offsetof(WaveSource, drawn) == 108 && offsetof(WaveSource, position) == 116);

// Phases of a source.
constexpr int32_t kFadeIn = 0;
constexpr int32_t kHold = 1;
constexpr int32_t kFadeOut = 2;
constexpr int32_t kFinished = 3;
constexpr int32_t kMaxCrests = 200;
constexpr uint32_t kPresenceRestart = 0x3E4CCCCD;  // 0.2, the bits every restart stores

// Parameters of a front, 40 bytes. The course's group descriptors in the game
// image are such records (their source count in +0); the bow and wake
// producers fill the ones of their lists before each front.
struct WaveParams {
  be<int32_t> source_count;  // +0: of a course group, 0 in producer records
  be<float> speed;           // +4: 0 or less: the default travel time
  be<float> crest_length;    // +8
  be<float> lowest;          // +12: strength range
  be<float> highest;         // +16
  be<float> wavelength;      // +20
  be<float> start[2];        // +24, +28
  be<float> end[2];          // +32, +36
};
static_assert(sizeof(WaveParams) == 40);
static_assert(offsetof(WaveParams, start) == 24 && offsetof(WaveParams, end) == 32);

// A course wave emitter, 12 bytes: it restarts the sources of its ring one
// after another.
struct WaveEmitter {
  be<uint32_t> ring;  // +0: guest address of the ring's first source
  be<int32_t> size;   // +4: sources in the ring, 124 bytes apart
  be<int32_t> index;  // +8: current source, -1 before the first start
};
static_assert(sizeof(WaveEmitter) == 12);

inline WaveSource& wave_source(uint8_t* base, uint32_t address) {
  return guest::at<WaveSource>(base, address);
}

// The next tempered word of the water's own generator, drawn under its
// critical section: the draw behind the random unit float and every other
// random choice of the wave producers.
uint32_t water_random_word(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::water
