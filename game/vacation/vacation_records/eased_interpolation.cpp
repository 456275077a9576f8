// The ease-out curve of the vacation windows' animations: a step count
// against a duration mapped onto a value between a start and an end, fast at
// first and slowing towards the end (start + (end - start) x (1 - (1 - t)^3)
// with the image's "one" and "zero").
#include "velra_pch.h"

namespace {

constexpr uint32_t kOne = 0x82063DE0;   // upper bound of the progress
constexpr uint32_t kZero = 0x823E9434;  // lower bound of the progress

}  // namespace

// r3 = step, r4 = duration, f1 = start, f2 = end; f1 = the eased value. A
// NaN progress (0 / 0) passes the clamp and gives NaN.
PPC_FUNC_IMPL(__imp__sub_826C8F40) {
  const float one = guest::load_f32(base, kOne);
  const float zero = guest::load_f32(base, kZero);
  float t = static_cast<float>(static_cast<int32_t>(guest::r32(ctx.r3))) /
            static_cast<float>(static_cast<int32_t>(guest::r32(ctx.r4)));
  if (t > one) {
    t = one;
  } else if (zero > t) {
    t = zero;
  }
  const float start = static_cast<float>(ctx.f1);
  const float u = one - t;
  const float d = static_cast<float>(ctx.f2) - start;
  const float uu = u * u;
  const float e = -guest::fma(uu, u, -one);
  ctx.f1 = guest::fma(d, e, start);
}
