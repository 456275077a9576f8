// The course's per-cell lists for the contact query tests: markers, sample
// points and course objects placed in guest memory and linked at the end of
// a cell's list, a racer on the course in three given cells, and a course
// whose one cell holds every point.
#pragma once

#include <array>
#include <cstdint>

#include "guest.h"
#include "minigames/watercraft_race/course_records.h"
#include "minigames/watercraft_race/race_records.h"

namespace velra::test::course_lists {

namespace race = velra::game::watercraft;
using V3 = std::array<float, 3>;

constexpr uint32_t kMarkerHeads = 0x834E67D0;
constexpr uint32_t kSampleHeads = 0x834E6BB0;
constexpr uint32_t kObjectHeads[2] = {0x834E68D0, 0x834E7390};
constexpr uint32_t kMarkers = 0x834DA180;  // 112 bytes each
constexpr uint32_t kSamples = 0x83E50000;  // 64 bytes each
constexpr uint32_t kObjects = 0x83E58000;  // 48 bytes each
constexpr uint32_t kOpenCourse = 0x83E5F000;

inline uint32_t marker(uint32_t n) { return kMarkers + 112 * n; }
inline uint32_t sample(uint32_t n) { return kSamples + 64 * n; }
inline uint32_t object(uint32_t n) { return kObjects + 48 * n; }

// Appends `record` (its link word cleared) to the list of `cell`.
inline void link(uint8_t* base, uint32_t heads, int32_t cell, uint32_t record) {
  guest::store_u32(base, record, 0);
  uint32_t word = heads + 4 * static_cast<uint32_t>(cell);
  while (guest::load_u32(base, word) != 0) word = guest::load_u32(base, word);
  guest::store_u32(base, word, record);
}

inline void put_point(uint8_t* base, uint32_t record, uint32_t size, V3 at, float w = 1.0f) {
  guest::fill_guest(base, record, 0, size);
  for (uint32_t i = 0; i < 3; ++i) guest::store_f32(base, record + 16 + 4 * i, at[i]);
  guest::store_f32(base, record + 28, w);
}
inline uint32_t put_marker(uint8_t* base, int32_t cell, uint32_t n, V3 at) {
  put_point(base, marker(n), 112, at);
  link(base, kMarkerHeads, cell, marker(n));
  return marker(n);
}
inline uint32_t put_sample(uint8_t* base, int32_t cell, uint32_t n, V3 at) {
  put_point(base, sample(n), 64, at);
  link(base, kSampleHeads, cell, sample(n));
  return sample(n);
}
inline uint32_t put_object(uint8_t* base, uint32_t kind, int32_t cell, uint32_t record, V3 at,
                           float angle = 0.0f) {
  put_point(base, record, 48, at);
  guest::store_f32(base, record + 32, angle);
  link(base, kObjectHeads[kind], cell, record);
  return record;
}

// Racer k racing (progress state 2) around the three cells given.
inline void put_racing(uint8_t* base, uint32_t k, std::array<int32_t, 3> cells, int32_t state = 2) {
  race::RacerProgress& p = race::progress(base, k);
  p.phase = state;
  for (int i = 0; i < 3; ++i) p.segment[i] = cells[i];
}

// A course of `cells` cells whose first cell holds every point: one group of
// one gate whose planes are all zero (every distance 0 counts as inside;
// the inside answer is the f64 at 0x823EB870, set to 1).
inline void put_open_course(uint8_t* base, int32_t cells) {
  const uint32_t gate = kOpenCourse + 0x40;
  guest::fill_guest(base, gate, 0, 80);
  guest::store_u32(base, kOpenCourse, gate);
  guest::store_u32(base, kOpenCourse + 4, 1);
  race::course_layout(base).groups = kOpenCourse;
  race::course_layout(base).group_count = 1;
  race::course_track(base).gate_count = cells;
  guest::store_f64(base, 0x823EB870, 1.0);
}

}  // namespace velra::test::course_lists
