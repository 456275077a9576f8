// The chase camera's state routines: the camera reset, which fills a racer's
// history rings and places the eye and the look-at point at rest behind the
// craft, and the smoothing of the racer's two stick axes.
#include <cmath>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/scene_camera/chase_camera.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::chase_camera;
namespace engine = velra::game::engine;

// Axis smoothing: dead-zone width (also the faster rate), the slower rate, the
// snap threshold and the scale of a dead-zoned value.
constexpr uint32_t kDeadZone = 0x821CE4B8;
constexpr uint32_t kSlowRate = 0x8228A5C0;
constexpr uint32_t kSnap = 0x823EB93C;
constexpr uint32_t kAxisScale = 0x823EBAF0;
// Positive side: the value inside the dead zone (double), the upper threshold
// and the value at or above it (double).
constexpr uint32_t kPositiveInside = 0x823EBB10, kPositiveTop = 0x823EBB18;
constexpr uint32_t kPositiveTopValue = 0x823EBB20;
// Negative side: the lower threshold and the value below it (double), the
// upper threshold and the value at or above it (double).
constexpr uint32_t kNegativeBottom = 0x823EBB08, kNegativeBottomValue = 0x823EBAF8;
constexpr uint32_t kNegativeTop = 0x821E3034, kNegativeTopValue = 0x823EBB00;

// The CastRecord's two stick axes.
constexpr uint32_t kCastAxisA = 28, kCastAxisB = 32;

// The stick value x with its dead zone taken out (a value of exactly K0 is
// on the negative side).
float dead_zoned(const uint8_t* base, float x) {
  const float width = constant(base, kDeadZone);
  float y;
  if (x > constant(base, kZero)) {
    y = x - width >= 0.0f ? x : constant_double(base, kPositiveInside);
    if (y - constant(base, kPositiveTop) >= 0.0f) y = constant_double(base, kPositiveTopValue);
    return y - width;
  }
  y = x - constant(base, kNegativeBottom) >= 0.0f ? x : constant_double(base, kNegativeBottomValue);
  if (y - constant(base, kNegativeTop) >= 0.0f) y = constant_double(base, kNegativeTopValue);
  return y + width;
}

// A smoothed value moved toward its new value: fast while the magnitude grows,
// slow while it shrinks, at once when the difference is below the snap.
float smoothed(const uint8_t* base, float old, float next) {
  const float rate =
      std::fabs(next) > std::fabs(old) ? constant(base, kDeadZone) : constant(base, kSlowRate);
  const float difference = next - old;
  if (std::fabs(difference) - constant(base, kSnap) >= 0.0f) {
    return guest::fma(difference, rate, old);
  }
  return next;
}

}  // namespace

// Camera reset: r3 = RacerCameraState, r4 = 16-byte eye result, r5 = 16-byte
// look-at result, v1 = the base point, v2 = the craft's angles (y heading,
// z tilt). Every slot of the position ring takes v1, of the heading ring v2.y
// and of the tilt ring v2.z (the indices stay); the distance offset returns to
// K0; the eye and the look-at point go to their rest offsets from v1, turned
// by the heading the state's `rotation` holds (the caller's v2 is used only
// for the rings), into the state and the two results.
PPC_FUNC_IMPL(__imp__sub_8242CEF0) {
  guest::Frame frame(ctx, base, 160);
  const uint32_t state_address = guest::r32(ctx.r3);
  const uint32_t eye_out = guest::r32(ctx.r4);
  const uint32_t look_at_out = guest::r32(ctx.r5);
  const Vec4 base_point = engine::vreg(ctx, 1);
  const Vec4 angles = engine::vreg(ctx, 2);
  auto& state = guest::at<RacerCameraState>(base, state_address);

  for (Vec4Be& slot : state.position_ring) put(slot, base_point);
  for (auto& heading : state.heading_ring) heading = angles[1];
  for (auto& tilt : state.tilt_ring) tilt = angles[2];

  const float t = distance_factor(base, state);
  state.distance_offset = constant(base, kZero);
  const Vec4 eye_offset = {constant(base, kZero), constant(base, kOne), eye_z_offset(base, t),
                           constant(base, kOne)};

  const engine::Mat4 turn = rotation_y(ctx, base, frame.local(80), state.rotation.y);
  const Vec4 eye = add(transform(turn, eye_offset), base_point);
  const Vec4 look_at = add(transform(turn, look_at_offset(base)), base_point);
  put(state.eye, eye);
  put(state.look_at, look_at);
  engine::store_vec4(base, eye_out, eye);
  engine::store_vec4(base, look_at_out, look_at);
}

// Axis smoothing: r3 = RacerCameraState. The racer's two stick axes (the
// CastRecord of the racer's slot, +28 and +32) lose their dead zone and are
// scaled; `axis_a` then `axis_b` move toward them.
PPC_FUNC_IMPL(__imp__sub_8242E050) {
  const uint32_t state_address = guest::r32(ctx.r3);
  auto& state = guest::at<RacerCameraState>(base, state_address);
  ctx.r3 = guest::sign_extend(state.racer);
  sub_824FFF20(ctx, base);
  const uint32_t cast = guest::r32(ctx.r3);
  const float scale = constant(base, kAxisScale);
  const float next_a = scale * dead_zoned(base, guest::load_f32(base, cast + kCastAxisA));
  const float next_b = scale * dead_zoned(base, guest::load_f32(base, cast + kCastAxisB));
  state.axis_a = smoothed(base, state.axis_a, next_a);
  state.axis_b = smoothed(base, state.axis_b, next_b);
}
