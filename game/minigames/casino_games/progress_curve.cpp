// Progress curve shared by the casino screens and the UI windows: an integer
// progress (frames elapsed out of a duration) becomes a float between two end
// values, in either direction. Leaf routine: it reads the pair and two image
// constants and writes nothing.
#include <cmath>
#include <cstdint>

#include "velra_pch.h"

namespace {

constexpr uint32_t kRatioLow = 0x823E9434;
constexpr uint32_t kRatioHigh = 0x82063DE0;

}  // namespace

// r3 / r4 clamped to [low, high], then E[d] + t (E[1 - d] - E[d]) with
// d = bit 0 of r6 and E the f32 pair at r5; result in f1. The difference is
// rounded to single precision and the multiply-add is one fused operation.
// A zero duration counts as complete and answers E[1 - d] (a plain division
// would give NaN for 0 / 0).
PPC_FUNC_IMPL(__imp__sub_8244EB40) {
  const auto numerator = static_cast<int32_t>(ctx.r3);
  const auto denominator = static_cast<int32_t>(ctx.r4);
  const uint32_t ends = guest::r32(ctx.r5);
  const uint32_t d = static_cast<uint32_t>(ctx.r6) & 1u;
  const float a = guest::load_f32(base, ends + 4 * d);
  const float b = guest::load_f32(base, ends + 4 * (1u - d));
  if (denominator == 0) {
    ctx.f1 = b;
    return;
  }
  float t = static_cast<float>(numerator) / static_cast<float>(denominator);
  const float high = guest::load_f32(base, kRatioHigh);
  const float low = guest::load_f32(base, kRatioLow);
  if (t > high) {
    t = high;
  } else if (t < low) {
    t = low;
  }
  const float span = b - a;
  ctx.f1 = std::fmaf(t, span, a);
}
