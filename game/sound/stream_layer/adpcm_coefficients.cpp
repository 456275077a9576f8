// Prediction coefficients of the block codec. Both weigh the two samples
// before the one being decoded in 12-bit fixed point (the prediction sum is
// shifted right by 12): c1 the latest, c2 the one before. They come from a
// second-order low-pass at the header's cutoff frequency:
//   d = sqrt(2) - cos(2 pi cutoff / rate), b = sqrt(2) - 1,
//   c = (d - sqrt((d - b)(d + b))) / b, c1 = 8192 c, c2 = -4096 c^2.
// Every step is rounded to single precision, as the library computes it.
#include <cmath>

#include "platform/crt/crt.h"
#include "sound/stream_layer/decode_jobs.h"
#include "velra_pch.h"

using namespace velra::game::stream_layer;
using guest::r32;
using guest::round_single;

namespace {

constexpr double kAngleFactor = 6.283185307179586;  // 2 pi
constexpr double kRootOf = 2.0;                     // its square root is the pole term
constexpr double kUnit = 1.0;
constexpr double kLatestScale = 8192.0;     // 2 c in 12-bit fixed point
constexpr double kPreviousScale = -4096.0;  // -c^2 in 12-bit fixed point

}  // namespace

// Coefficients for cutoff r3 (Hz) at rate r4 (Hz) into the s16 at r5 (c1)
// and r6 (c2). A rate of 0 makes every step not a number: both become the low
// half of 0x80000000, 0.
PPC_FUNC_IMPL(__imp__sub_829B7360) {
  const double x = round_single(static_cast<int32_t>(r32(ctx.r3)));
  const double r = round_single(static_cast<int32_t>(r32(ctx.r4)));
  const uint32_t c1_out = r32(ctx.r5), c2_out = r32(ctx.r6);
  const double t = round_single(round_single(kAngleFactor * x) / r);
  const double y = velra::crt::math_cos(ctx, base, t);
  const double q = round_single(std::sqrt(kRootOf));
  const double b = round_single(q - kUnit);
  const double d = round_single(q - y);
  const double e = round_single(d + b);
  const double g = round_single((d - b) * e);
  const double h = std::sqrt(static_cast<float>(g));
  const double c = round_single(round_single(d - h) / b);
  const int32_t c1 = guest::to_s32(round_single(c * kLatestScale));
  const int32_t c2 = guest::to_s32(round_single(kPreviousScale * round_single(c * c)));
  guest::store_u16(base, c1_out, static_cast<uint16_t>(c1));
  guest::store_u16(base, c2_out, static_cast<uint16_t>(c2));
}

// A job's coefficients (+48, +50) for r3 = job, r4 = rate, r5 = cutoff.
PPC_FUNC_IMPL(__imp__sub_829B9E38) {
  const uint32_t job = r32(ctx.r3);
  const uint64_t rate = ctx.r4;
  ctx.r3 = ctx.r5;
  ctx.r4 = rate;
  ctx.r5 = job + DecodeJob::kCoefficient1;
  ctx.r6 = job + DecodeJob::kCoefficient2;
  sub_829B7360(ctx, base);
}
