// The orbit service of a camera view: eye, target and the orbit words (pitch,
// yaw, distance) describe the same placement, and this routine derives one
// of them from the other two. The sines, cosines and arc tangents are those of
// the game's C runtime; every step keeps the game's own single-precision
// rounding, so a view evaluated here matches the game's bit for bit.
#include <cmath>
#include <cstddef>

#include "platform/crt/crt.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"

namespace {

using velra::crt::math_unary;

using namespace velra::game::scene_timeline;
using guest::load_f32;
using guest::store_f32;

// Offsets in a 64-byte camera view.
constexpr uint32_t kEyeX = offsetof(CameraView, eye.x), kEyeY = offsetof(CameraView, eye.y),
                   kEyeZ = offsetof(CameraView, eye.z);
constexpr uint32_t kTargetX = offsetof(CameraView, target.x),
                   kTargetY = offsetof(CameraView, target.y),
                   kTargetZ = offsetof(CameraView, target.z);
constexpr uint32_t kPitch = offsetof(CameraView, pitch), kYaw = offsetof(CameraView, yaw),
                   kOrbitWord = offsetof(CameraView, orbit_c),
                   kDistance = offsetof(CameraView, distance);

// The angle-wrap vector of the game image: lane 1 the period, lane 3 its
// reciprocal.
constexpr uint32_t kWrapVector = 0x82050330;

float runtime_sin(PPCContext& ctx, uint8_t* base, float x) {
  return math_unary(ctx, base, sub_829ECE48, x);
}
float runtime_cos(PPCContext& ctx, uint8_t* base, float x) {
  return math_unary(ctx, base, sub_829ECF20, x);
}
float runtime_atan2(PPCContext& ctx, uint8_t* base, float y, float x) {
  ctx.f1 = y;
  ctx.f2 = x;
  sub_829ECD18(ctx, base);
  return static_cast<float>(ctx.f1);
}

// x - rint(R x) P in vector lanes, the product rounded before the
// subtraction.
float wrap_lane(float x, float period, float reciprocal) {
  const float turns = guest::flush_denormal(std::nearbyint(lane_mul(reciprocal, x)));
  return lane_sub(x, lane_mul(turns, period));
}

}  // namespace

// ---- Orbit evaluation of a camera view: r3 = 64-byte view, r4 = mode
// (unsigned). 0 places the eye on the orbit around the target; 1 measures
// yaw, pitch and distance from eye and target; 2 places the target in front
// of the eye; 3 and above change nothing. With h = distance cos(pitch) the
// orbit is eye = target + (sin(yaw) h, distance sin(pitch), cos(yaw) h).
// Mode 1 also sets the word +40 to K0, wraps pitch, yaw, +40 and the old
// distance into one period (lanes 1 and 3 of the vector at 0x82050330), and
// takes a zero horizontal length as K1 so that the pitch stays finite; a zero
// eye-to-target vector gives distance 0. No result.
PPC_FUNC_IMPL(__imp__sub_8241D278) {
  const uint32_t view = guest::r32(ctx.r3);
  const uint32_t mode = guest::r32(ctx.r4);
  const auto f = [&](uint32_t offset) { return load_f32(base, view + offset); };
  const auto set = [&](uint32_t offset, float value) { store_f32(base, view + offset, value); };

  if (mode == 0 || mode == 2) {
    const float pitch = f(kPitch), yaw = f(kYaw), distance = f(kDistance);
    const float h = distance * runtime_cos(ctx, base, pitch);
    if (mode == 0) {
      const float sin_yaw = runtime_sin(ctx, base, yaw);
      set(kEyeX, guest::fma(sin_yaw, h, f(kTargetX)));
      const float sin_pitch = runtime_sin(ctx, base, pitch);
      set(kEyeY, guest::fma(distance, sin_pitch, f(kTargetY)));
      const float cos_yaw = runtime_cos(ctx, base, yaw);
      set(kEyeZ, f(kTargetZ) + cos_yaw * h);
    } else {
      // The fused terms are negated multiply-subtracts: -(a b - eye).
      const float sin_pitch = runtime_sin(ctx, base, pitch);
      set(kTargetY, -guest::fma(distance, sin_pitch, -f(kEyeY)));
      const float sin_yaw = runtime_sin(ctx, base, yaw);
      set(kTargetX, -guest::fma(sin_yaw, h, -f(kEyeX)));
      const float cos_yaw = runtime_cos(ctx, base, yaw);
      set(kTargetZ, f(kEyeZ) - cos_yaw * h);
    }
    return;
  }
  if (mode != 1) return;

  const float rest = load_f32(base, kZero);
  const float dz = f(kEyeZ) - f(kTargetZ);
  const float dx = f(kEyeX) - f(kTargetX);
  guest::store_u32(base, view + kOrbitWord, guest::load_u32(base, kZero));
  set(kYaw, runtime_atan2(ctx, base, dx, dz));
  float q = guest::fma(dz, dz, dx * dx);
  if (q == rest) q = load_f32(base, kUnit);
  const float horizontal = std::sqrt(q);
  const float dy = f(kEyeY) - f(kTargetY);
  set(kPitch, runtime_atan2(ctx, base, dy, horizontal));

  const float period = guest::flush_denormal(load_f32(base, kWrapVector + 4));
  const float reciprocal = guest::flush_denormal(load_f32(base, kWrapVector + 12));
  for (const uint32_t lane : {kPitch, kYaw, kOrbitWord, kDistance}) {
    set(lane, wrap_lane(f(lane), period, reciprocal));
  }

  std::array<float, 4> d{};
  for (uint32_t i = 0; i < 4; ++i) d[i] = lane_sub(f(kEyeX + 4 * i), f(kTargetX + 4 * i));
  const float s = lane_dot3(d, d);
  set(kDistance, s == 0.0f ? 0.0f : lane_mul(lane_refined_rsqrt(s), s));
}
