// Two helpers of the positional level and shading routines: a piecewise-linear
// curve look-up with scaled key positions, and a rotation matrix from three
// scalar angles through the shared Euler-angle builder.
#include <cmath>

#include "render/render_helpers/render_helpers.h"

namespace {
using guest::r32;
// The image float below the first key and in the unused fourth angle.
constexpr uint32_t kZero = velra::game::render_helpers::kImageZero;
}  // namespace

// Curve look-up: r4 = curve {keys, count}, f1 = scale of the key positions,
// f2 = position; f1 = value. Below the first scaled key the value is the
// float at 0x823E9434; at or beyond the last key it is the last key's value;
// between two keys it is interpolated linearly (the last matching segment
// decides when the keys are out of order). A curve without keys reads none.
PPC_FUNC_IMPL(__imp__sub_82753288) {
  const uint32_t curve = r32(ctx.r4);
  const float scale = static_cast<float>(ctx.f1);
  const float x = static_cast<float>(ctx.f2);
  const uint32_t keys = guest::load_u32(base, curve);
  const auto count = static_cast<int32_t>(guest::load_u32(base, curve + 4));
  float result = guest::load_f32(base, kZero);
  if (count > 0) {
    for (int32_t i = 0; i + 1 < count; ++i) {
      const uint32_t k = keys + 8 * static_cast<uint32_t>(i);
      const float xi = guest::load_f32(base, k) * scale;
      const float xj = guest::load_f32(base, k + 8) * scale;
      if (!(xi > x) && xj > x) {
        const float yi = guest::load_f32(base, k + 4);
        const float slope = (guest::load_f32(base, k + 12) - yi) / (xj - xi);
        result = guest::fma(slope, x - xi, yi);
      }
    }
    const uint32_t last = keys + 8 * static_cast<uint32_t>(count - 1);
    if (!(guest::load_f32(base, last) * scale > x)) result = guest::load_f32(base, last + 4);
  }
  ctx.f1 = result;
}

// Rotation matrix (r3, 64 bytes, 16-byte aligned) of the angles f1, f2, f3
// (about X, Y and Z), built through the Euler-angle routine; r3 unchanged.
PPC_FUNC_IMPL(__imp__sub_82754938) {
  const uint32_t out = r32(ctx.r3);
  guest::v128 angles{};
  guest::v128_set_element(angles, 0, static_cast<float>(ctx.f1));
  guest::v128_set_element(angles, 1, static_cast<float>(ctx.f2));
  guest::v128_set_element(angles, 2, static_cast<float>(ctx.f3));
  guest::v128_set_element(angles, 3, guest::load_f32(base, kZero));
  guest::Frame frame(ctx, base, 160);
  const uint32_t matrix = frame.local(80);
  ctx.r3 = matrix;
  ctx.v[1] = angles;
  sub_82440050(ctx, base);
  for (uint32_t i = 0; i < 64; i += 8)
    guest::store_u64(base, out + i, guest::load_u64(base, matrix + i));
  ctx.r3 = out;
}
