// Times of the movie player are fractions (numerator / denominator) and are
// compared by cross-multiplying in 64 bits, never by division.
#include "velra_pch.h"

using guest::r32;

// r3 = 1 when r3 / r4 <= r5 / r6, that is r3 * r6 <= r5 * r4 with both
// products of the sign-extended words, else 0.
PPC_FUNC_IMPL(__imp__sub_829CDC18) {
  const auto value = [](uint64_t reg) { return int64_t{static_cast<int32_t>(r32(reg))}; };
  ctx.r3 = value(ctx.r3) * value(ctx.r6) <= value(ctx.r5) * value(ctx.r4) ? 1 : 0;
}
