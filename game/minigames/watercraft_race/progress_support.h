// What the course progress code (progress state step, course progress,
// boundary watch, buoy test, score tally, lap times, standings) reads besides
// its own records: the course gates and the flat segment table built at race
// start, the tick count of one update and the image constants it shares.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "minigames/watercraft_race/race_records.h"
#include "minigames/watercraft_race/race_vec4.h"

namespace velra::game::watercraft::progress_support {

using engine::Vec4;

// Sums of race counters wrap as the guest's 32-bit adds do.
inline int32_t add_wrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Image constants: the zero and the one of the race code, one half, and the
// doubles whose integer forms are the race's "holds" and "does not hold".
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kTrue = 0x823EB870;
constexpr uint32_t kFalse = 0x823EB800;
constexpr uint32_t kTickScale = 0x821CB16C;

inline float image_float(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}
inline double image_double(const uint8_t* base, uint32_t address) {
  return guest::load_f64(base, address);
}

// Ticks of one update: step factor * scale + one half, fused, truncated.
inline int32_t update_ticks(const uint8_t* base) {
  const float ticks = guest::fma(image_float(base, kFrameStep.address),
                                 image_float(base, kTickScale), image_float(base, kHalf));
  return guest::to_s32(ticks);
}

// The racer a progress record stands for. The race keeps 0..3 in every
// record; anything else falls back to the local racer rather than reach past
// the four-record arrays.
inline uint32_t racer_of(uint8_t* base, const RacerProgress& r) {
  const uint32_t i = static_cast<uint32_t>(r.index.get());
  return i < kRacerCount ? i : static_cast<uint32_t>(kLocalRacer(base).get());
}

// ---- The course as the race start built it ----

constexpr uint32_t kCourseLayout = 0x834D8690;  // +0 group array, +4 group count
constexpr uint32_t kCourseTrack = 0x834D86B0;
constexpr uint32_t kTrackStart = kCourseTrack + 4;     // f32 per segment: normalised start
constexpr uint32_t kTrackShare = kCourseTrack + 260;   // f32: normalised length
constexpr uint32_t kTrackLength = kCourseTrack + 516;  // f32: length
constexpr uint32_t kTrackGateCount = kCourseTrack + 776;
constexpr uint32_t kTrackSlots = 64;
constexpr uint32_t kGatePlane = 32;  // offsets in an 80-byte gate
constexpr uint32_t kSidePlaneA = 48;
constexpr uint32_t kSidePlaneB = 64;

// Gate `index` of group `group` (8-byte groups: gate array, gate count).
inline uint32_t gate_address(const uint8_t* base, int32_t group, int32_t index) {
  const uint32_t groups = guest::load_u32(base, kCourseLayout);
  const uint32_t gates = guest::load_u32(base, groups + 8 * static_cast<uint32_t>(group));
  return gates + 80 * static_cast<uint32_t>(index);
}
inline int32_t gate_count(const uint8_t* base) {
  return static_cast<int32_t>(guest::load_u32(base, kTrackGateCount));
}

using ::velra::game::watercraft::put;
using ::velra::game::watercraft::vec;

}  // namespace velra::game::watercraft::progress_support
