// Times of the movie player are fractions (numerator / denominator) and are
// compared by cross-multiplying in 64 bits, never by division. A frame rate
// in thousandths is kept as the smallest such fraction over 100 or 1000.
#include "velra_pch.h"

using guest::r32;

// r3 = 1 when r3 / r4 <= r5 / r6, that is r3 * r6 <= r5 * r4 with both
// products of the sign-extended words, else 0.
PPC_FUNC_IMPL(__imp__sub_829CDC18) {
  const auto value = [](uint64_t reg) { return int64_t{static_cast<int32_t>(r32(reg))}; };
  ctx.r3 = value(ctx.r3) * value(ctx.r6) <= value(ctx.r5) * value(ctx.r4) ? 1 : 0;
}

// Frame-rate fraction of the rate r4 (thousandths of a frame per second)
// into the 20-byte record r3: {0, 0, rate, rate / 10, 100} for a multiple of
// 10, else {0, 0, rate, rate, 1000}.
PPC_FUNC_IMPL(__imp__sub_829C5240) {
  const uint32_t out = r32(ctx.r3);
  const auto rate = static_cast<int32_t>(r32(ctx.r4));
  const bool tenths = rate % 10 == 0;
  guest::store_u32(base, out + 0, 0);
  guest::store_u32(base, out + 4, 0);
  guest::store_u32(base, out + 8, static_cast<uint32_t>(rate));
  guest::store_u32(base, out + 12, static_cast<uint32_t>(tenths ? rate / 10 : rate));
  guest::store_u32(base, out + 16, tenths ? 100 : 1000);
}
