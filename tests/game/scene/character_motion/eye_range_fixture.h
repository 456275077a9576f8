// Eye range polygons as the eye tests place them.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::test {

// A square of half-size r about the origin in (pitch, yaw) at `polygon`, as
// nine 16-byte vertices with the first repeated at the end.
inline void put_square_eye_range(uint8_t* base, uint32_t polygon, float r) {
  const float corners[9][2] = {{r, r},  {r, 0},  {r, -r}, {0, -r}, {-r, -r},
                               {-r, 0}, {-r, r}, {0, r},  {r, r}};
  for (uint32_t k = 0; k < 9; ++k) {
    guest::store_f32(base, polygon + 16 * k, corners[k][0]);
    guest::store_f32(base, polygon + 16 * k + 4, corners[k][1]);
  }
}

}  // namespace velra::test
