// What the water height query hands back besides the height: the triangle of
// lattice vertices that gave it and the two weights, with which race callers
// blend the vertices' second values the same way.
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::water {

using guest::be;

// 20 bytes at the caller's address.
struct WaterSample {
  be<uint32_t> vertex[3];  // guest addresses of vertices A, B, C
  be<float> w;             // share of the row that holds A and C
  be<float> u;             // position along the edge from A to C
};
static_assert(sizeof(WaterSample) == 20);

}  // namespace velra::game::water
