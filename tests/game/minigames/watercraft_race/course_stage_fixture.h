// A race stage's wall-mesh data for the collision tests: the directory of
// scene slot 1 with its tag, wall groups of given triangles (each group at
// its own 16 KiB, its index triples naming the vertices in reverse storage
// order) and the image texts and constants the gathering reads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "guest.h"

namespace velra::test::course_stage {

using V3 = std::array<float, 3>;
using Triangle = std::array<V3, 3>;

constexpr uint32_t kStage = 0x40100000;
constexpr uint32_t kDirectory = kStage + 0x40;
constexpr uint32_t kClasses = 0x82B5EA10;
constexpr uint32_t kCourseTable = 0x82B498D8;

constexpr uint32_t group_at(uint32_t g) { return kDirectory + 0x4000 * (g + 1); }

// A wide flat triangle under `at`; its b.x less at.x tells group g.
inline Triangle marker(uint32_t g, V3 at = {0, 0, 0}) {
  return {{{at[0] - 5, at[1], at[2] - 5},
           {at[0] + 5 + static_cast<float>(g), at[1], at[2] - 5},
           {at[0] - 5, at[1], at[2] + 5}}};
}

inline void put_bytes(uint8_t* base, uint32_t a, std::initializer_list<uint8_t> bytes) {
  for (uint8_t b : bytes) guest::store_u8(base, a++, b);
}

// The stage of scene slot 1 with a matching directory tag, no group yet; the
// texts, the floor threshold 0.5 and the scene query radii (2, else 3).
inline void put_stage(uint8_t* base) {
  const char* texts[] = {"DIR", "GRP"};
  for (uint32_t t = 0; t < 2; ++t)
    for (uint32_t i = 0; i < 4; ++i)
      guest::store_u8(base, 0x823C1654 + 4 * t + i, i < 3 ? static_cast<uint8_t>(texts[t][i]) : 0);
  guest::store_f32(base, 0x821CE444, 0.5f);
  guest::store_f32(base, 0x821CE610, 2.0f);
  guest::store_f64(base, 0x823EB958, 3.0);
  guest::store_f32(base, 0x823EBE44, 1e30f);
  guest::store_u8(base, 0x833B745F, 1);
  guest::store_u32(base, 0x833B88B8 + 12, kStage);
  guest::store_u32(base, kStage + 4, kDirectory - kStage);
  put_bytes(base, kDirectory, {'x', 'D', 'I', 'R'});
}

inline void put_group(uint8_t* base, uint32_t g, V3 centre, float radius,
                      const std::vector<Triangle>& triangles, uint8_t surface = 0) {
  const uint32_t at = group_at(g);
  guest::store_u32(base, kDirectory + 20 + 4 * g, at - kDirectory);
  put_bytes(base, at, {'y', 'G', 'R', 'P'});
  guest::store_u32(base, at + 8, 0x20);
  guest::store_u32(base, at + 12, 0x2000);
  for (uint32_t i = 0; i < 3; ++i) guest::store_f32(base, at + 16 + 4 * i, centre[i]);
  guest::store_f32(base, at + 28, radius);
  guest::store_u32(base, at + 0x2000, static_cast<uint32_t>(triangles.size()));
  for (uint32_t t = 0; t < triangles.size(); ++t) {
    for (uint32_t v = 0; v < 3; ++v) {
      const uint32_t index = 3 * t + (2 - v);
      for (uint32_t l = 0; l < 3; ++l)
        guest::store_f32(base, at + 0x24 + 12 * index + 4 * l, triangles[t][v][l]);
      guest::store_u32(base, at + 0x2004 + 12 * t + 4 * v, index);
    }
  }
  guest::store_u16(base, kClasses + 2 * g, static_cast<uint16_t>(0xAB00 | surface));
}

}  // namespace velra::test::course_stage
