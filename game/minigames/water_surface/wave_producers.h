// The racers' wave producers: the bow-wave producers that share list B and
// the wake producers that each feed their racer's group of list C. A producer
// counts down on the water's tick clock and, when its countdown runs out,
// fills a parameter record and restarts one source of its run through the
// wave sources' own restart; the sources then run their common life cycle in
// the wave update. The helpers below are the steps both kinds share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "minigames/water_surface/water_records.h"
#include "minigames/water_surface/wave_records.h"

namespace velra::game::water {

// A racer's bow-wave producer (32 bytes, four at kBowProducers).
struct BowWaveProducer {
  be<int32_t> racer;      // +0: 0..3, or -1 for a course source
  uint8_t unused_4[8];    // +4
  be<uint32_t> sources;   // +12: first source of list B
  be<uint32_t> params;    // +16: the bow-wave parameter table
  be<int32_t> count;      // +20: sources in list B
  be<int32_t> countdown;  // +24: ticks to the next front
  be<float> strength;     // +28: current strength factor
};
static_assert(sizeof(BowWaveProducer) == 32 && offsetof(BowWaveProducer, sources) == 12 &&
              offsetof(BowWaveProducer, strength) == 28);

// A racer's wake producer (28 bytes, four at kWakeProducers).
struct WakeProducer {
  be<uint32_t> racer_word;  // +0: copy of the racer record's +8
  be<int32_t> racer;        // +4
  be<uint32_t> sources;     // +8: the racer's group of list C
  be<uint32_t> params;      // +12: the group's one parameter record
  be<int32_t> count;        // +16: sources in the group
  be<int32_t> countdown;    // +20
  be<float> strength;       // +24
};
static_assert(sizeof(WakeProducer) == 28 && offsetof(WakeProducer, params) == 12 &&
              offsetof(WakeProducer, strength) == 24);

// The course line of a course variant (game data, row +8 of the course table).
struct CourseLine {
  be<uint32_t> points;  // +0: (x, z) float pairs
  be<int32_t> count;    // +4
  be<float> point[2];   // +8: the course source's point, the polyline's centroid
  be<float> strength;   // +16: strength factor of the course
};
static_assert(sizeof(CourseLine) == 20 && offsetof(CourseLine, strength) == 16);

namespace producers {

// The race's racer array holds four racers; any other index is no racer.
inline bool is_racer(int32_t racer) { return racer >= 0 && racer < 4; }

// The guest address of the current course variant's course line.
uint32_t course_line(const uint8_t* base);

// A 64-bit argument holding the point (x, z), x in the high word.
uint64_t packed_point(float x, float z);

// A random unit float of the water's generator.
float random_unit(PPCContext& ctx, uint8_t* base);
// base + a random sign x spread x (1 - (r - 1)^2), with r a fresh unit float:
// a value near the base more often than near its ends.
float random_spread(PPCContext& ctx, uint8_t* base, uint32_t base_address, uint32_t spread_address);

// Counts the countdown down by the ticks per update; true when it has gone
// below zero, the moment to emit and to set a new countdown.
bool count_down(const uint8_t* base, be<int32_t>& countdown);

// The slot search over a run of sources (first expired, else least time left).
uint32_t pick_slot(PPCContext& ctx, uint8_t* base, uint32_t first, int32_t count);
// Restarts a source from its parameter record with a strength factor.
void restart_source(PPCContext& ctx, uint8_t* base, uint32_t source, int32_t count, float factor);

}  // namespace producers

}  // namespace velra::game::water
