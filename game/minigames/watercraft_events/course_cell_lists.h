// The per-cell lists of the course that the racer contact queries walk: one
// u32 list head per course cell for the markers, the sample points and the
// two kinds of course object, each list linked through its records' first
// word (0 ends it). A list is walked for at most a fixed number of records,
// so a list that runs on (or loops) ends there.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "minigames/watercraft_race/race_records.h"

namespace velra::game::watercraft::contacts {

// The head tables hold one word per cell of the course's 64.
constexpr int32_t kCellCount = 64;

constexpr uint32_t kMarkerHeads = 0x834E67D0;
constexpr uint32_t kMarkerWalk = 160;
constexpr uint32_t kSampleHeads = 0x834E6BB0;
constexpr uint32_t kSampleWalk = 512;

// The two kinds of course object: list heads, records walked per list,
// collision shape and the side tolerance of the passing test.
struct ObjectKind {
  uint32_t heads;
  uint32_t walk;
  uint32_t shape;
  uint32_t side_tolerance;
};
constexpr ObjectKind kObjectKinds[2] = {
    {0x834E68D0, 32, 26, 0x821CE100},
    {0x834E7390, 10, 27, 0x821CE104},
};

// Calls visit(record) for the records of cell `cell`'s list in list order,
// at most `walk` of them, until visit answers false. A cell outside the head
// table has no list.
template <typename Visit>
void walk_cell(const uint8_t* base, uint32_t heads, int32_t cell, uint32_t walk, Visit&& visit) {
  if (cell < 0 || cell >= kCellCount) return;
  uint32_t record = guest::load_u32(base, heads + 4 * static_cast<uint32_t>(cell));
  for (uint32_t n = 0; n < walk && record != 0; ++n) {
    if (!visit(record)) return;
    record = guest::load_u32(base, record);
  }
}

// The three course cells around racer k (`RacerProgress` +36, +40, +44).
inline void racer_cells(uint8_t* base, uint32_t k, int32_t (&cells)[3]) {
  const RacerProgress& p = progress(base, k);
  for (int i = 0; i < 3; ++i) cells[i] = p.segment[i];
}

// x, y and z of a and b multiplied and summed in order, each step rounded to
// single with denormals flushed.
inline float dot3(const engine::Vec4& a, const engine::Vec4& b) {
  const auto fl = guest::flush_denormal;
  return fl(fl(fl(a[0] * b[0]) + fl(a[1] * b[1])) + fl(a[2] * b[2]));
}

// The contact queries answer nothing for a racer that is not on the course
// yet (progress state 0 or 1) and for an index beyond the four racers.
inline bool racer_in_race(uint8_t* base, uint32_t k) {
  if (k >= kRacerCount) return false;
  const int32_t state = progress(base, k).phase;
  return state != 0 && state != 1;
}

}  // namespace velra::game::watercraft::contacts
