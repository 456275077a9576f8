// Outline parts of a model slot (96 bytes, at +0xACA0): sets of rings, each a
// closed outline derived from the outline of the part's description (copied,
// or resampled to the ring's own point count), with a second copy of its
// points and the direction of every point as a turn-unit angle word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::model_slots {

using guest::be;

// One ring of an outline part (68 bytes).
struct OutlineRing {
  uint8_t run_value;    // from the description's run list, 1 without one
  uint8_t point_count;  // k
  uint8_t unused2[2];
  be<float> value_a;
  be<float> value_b;
  be<float> value_c;  // float +12 of the part's source record
  uint8_t unused16[36];
  be<uint32_t> area;           // k x 64 cleared bytes
  be<uint32_t> points;         // k points, 16 bytes apart (x, y, z)
  be<uint32_t> second_points;  // the same layout
  be<uint32_t> angles;         // k angle words
};
static_assert(sizeof(OutlineRing) == 68);
static_assert(offsetof(OutlineRing, area) == 52);

struct OutlinePart {  // 96 bytes
  uint8_t value0;
  uint8_t value1;
  uint8_t ring_count;     // m
  uint8_t outline_count;  // n, points of the description's outline
  be<uint16_t> value4;    // the description's +6
  be<uint16_t> value6;    // the description's +4
  be<float> ring_a;       // default ring value A
  be<float> ring_b;       // default ring value B
  be<float> values16[8];
  be<float> mean_height;  // mean z of the outline
  uint8_t unused52[4];
  be<uint32_t> rings;  // OutlineRing array, 68-byte steps
  be<uint32_t> word60;
  be<uint32_t> word64;
  be<uint32_t> ring_source;  // record whose float +12 every ring receives
  be<uint32_t> outline;      // the description's outline (n points, 16 bytes apart)
  be<uint32_t> words76[3];
  be<uint32_t> owner;
  be<uint32_t> model_index;
};
static_assert(sizeof(OutlinePart) == 96);
static_assert(offsetof(OutlinePart, mean_height) == 48);
static_assert(offsetof(OutlinePart, rings) == 56);
static_assert(offsetof(OutlinePart, ring_source) == 68);
static_assert(offsetof(OutlinePart, outline) == 72);
static_assert(offsetof(OutlinePart, owner) == 88);

// The description an outline part is set up from.
struct OutlinePartDesc {
  uint8_t value0;
  uint8_t value1;
  uint8_t ring_count;
  uint8_t outline_count;
  be<uint16_t> value6;  // at +4, goes to the part's +6
  be<uint16_t> value4;  // at +6, goes to the part's +4
  be<float> ring_a;
  be<float> ring_b;
  be<float> values16[8];
  be<float> mean_height;
  uint8_t unused52[4];
  be<uint32_t> words56[7];   // go to the part's +60 .. +84
  be<uint32_t> ring_a_list;  // m floats, 0 = none
  be<uint32_t> count_list;   // m point counts, 0 = none
  be<uint32_t> ring_b_list;  // m floats, 0 = none
  be<uint32_t> run_list;     // (count, value) byte pairs, 0 = none
};
static_assert(sizeof(OutlinePartDesc) == 100);
static_assert(offsetof(OutlinePartDesc, words56) == 56);
static_assert(offsetof(OutlinePartDesc, ring_a_list) == 84);
static_assert(offsetof(OutlinePartDesc, run_list) == 96);

}  // namespace velra::game::model_slots
