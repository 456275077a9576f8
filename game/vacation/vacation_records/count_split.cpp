// The split of a count n into n / 21, (n mod 21) / 7 and n mod 7 (truncating
// signed division, so a negative count gives negative parts).
#include "velra_pch.h"

// r3 = count, r4/r5/r6 = the three result words (0: not wanted).
PPC_FUNC_IMPL(__imp__sub_826CC898) {
  const int32_t n = static_cast<int32_t>(guest::r32(ctx.r3));
  const int32_t parts[3] = {n / 21, (n - 21 * (n / 21)) / 7, n - 7 * (n / 7)};
  const uint32_t out[3] = {guest::r32(ctx.r4), guest::r32(ctx.r5), guest::r32(ctx.r6)};
  for (int k = 0; k < 3; ++k)
    if (out[k] != 0) guest::store_u32(base, out[k], static_cast<uint32_t>(parts[k]));
}
