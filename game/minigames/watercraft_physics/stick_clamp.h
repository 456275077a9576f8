// The stick clamp of the racer controls: a value whose difference to the
// image's lower bound is negative (or not a number) becomes the lower value,
// then one at or above the upper bound becomes the upper value. Both
// differences are rounded to single before the test; the bound values are
// doubles of the image, the result a single.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::watercraft {

constexpr uint32_t kStickClampLow = 0x8228B9B0;
constexpr uint32_t kStickClampLowValue = 0x823EB878;  // double
constexpr uint32_t kStickClampHigh = 0x82063DE0;
constexpr uint32_t kStickClampHighValue = 0x823EB870;  // double

inline float clamp_stick(const uint8_t* base, float v) {
  const auto single = [](double x) { return static_cast<float>(x); };
  const double u = single(v - guest::load_f32(base, kStickClampLow)) >= 0.0f
                       ? static_cast<double>(v)
                       : guest::load_f64(base, kStickClampLowValue);
  return single(single(u - guest::load_f32(base, kStickClampHigh)) < 0.0f
                    ? u
                    : guest::load_f64(base, kStickClampHighValue));
}

}  // namespace velra::game::watercraft
