// The camera recurrence step of a track slot: after the constraint step has
// steered the live camera, it carries the camera through the slot's frame
// matrix, rebuilds the view direction from the camera's angles and lays two
// random shakes over it, an angular one that tilts the direction and a
// positional one that moves the eye. Each shake glides linearly towards a
// randomly drawn target over a fixed number of frames, then draws the next,
// while its amplitude decays (or grows) by a factor per frame.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/scene_timeline/camera_math.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::scene_timeline;
using guest::load_f32;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;
using velra::game::engine::load_mat4;
using velra::game::engine::load_vec4;
using velra::game::engine::Mat4;
using velra::game::engine::multiply;
using velra::game::engine::row;
using velra::game::engine::store_vec4;
using velra::game::engine::transform_point;
using velra::game::engine::Vec4;

// Shake fields of the slot.
constexpr uint32_t kAngleShakeAmplitude = 2944;  // vec4, x and y used
constexpr uint32_t kOffsetShakeAmplitude = 2960;
constexpr uint32_t kAngleShakeDecay = 2976;  // f32
constexpr uint32_t kOffsetShakeDecay = 2980;
constexpr uint32_t kAngleShakePeriod = 2984;  // s32
constexpr uint32_t kOffsetShakePeriod = 2988;
constexpr uint32_t kAngleShakeTarget = 2992;  // vec4
constexpr uint32_t kOffsetShakeTarget = 3008;
constexpr uint32_t kAngleShake = 3024;       // vec4: x about X, y about Y
constexpr uint32_t kOffsetShake = 3040;      // vec4 in camera axes
constexpr uint32_t kAngleShakeFrame = 3056;  // s32
constexpr uint32_t kOffsetShakeFrame = 3060;

// Guest globals.
constexpr uint32_t kFrameOnly = 0x834A390C;    // s32: 1 = only the frame transform
constexpr uint32_t kHoldThisUpdate = 976;      // in the timeline player
constexpr uint32_t kGateWord = 0x834204BC;     // s32
constexpr uint32_t kGateByte = 0x833B745D;     // u8
constexpr uint32_t kFrameStep = 0x833B84CC;    // f32
constexpr uint32_t kSharedState = 0x82E27BD8;  // pointer; its word +276 picks the generator
constexpr uint32_t kIntegerGenerator = 276;

// Floats of the game image.
constexpr uint32_t kRestValue = 0x823E9434;
constexpr uint32_t kUnitValue = 0x82063DE0;
constexpr uint32_t kIntScale = 0x823EC238;
constexpr uint32_t kHalfValue = 0x820BD90C;
constexpr uint32_t kAngleScaleA = 0x821CE4A4;
constexpr uint32_t kAngleScaleB = 0x823EB8F8;
constexpr uint32_t kTurnValue = 0x821E0854;

constexpr uint32_t kFrameSize = 528;
constexpr uint32_t kRotationArea = 0x60;  // 64 bytes for the rotation builders

struct Recurrence {
  PPCContext& ctx;
  uint8_t* base;
  uint32_t slot;
  uint32_t scratch;

  float f(uint32_t address) const { return load_f32(base, address); }
  float field(uint32_t offset) const { return f(slot + offset); }
  void set(uint32_t offset, float v) { store_f32(base, slot + offset, v); }
  int32_t word(uint32_t offset) const {
    return static_cast<int32_t>(load_u32(base, slot + offset));
  }
  void set_word(uint32_t offset, int32_t v) {
    store_u32(base, slot + offset, static_cast<uint32_t>(v));
  }
  uint32_t camera() const { return slot + offsetof(SceneTrackSlot, camera); }

  Mat4 rotation(void (*build)(PPCContext&, uint8_t*), float angle) {
    ctx.r3 = scratch;
    ctx.f1 = angle;
    build(ctx, base);
    return load_mat4(base, scratch);
  }
  float runtime(void (*fn)(PPCContext&, uint8_t*), float x) {
    ctx.f1 = x;
    fn(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  bool held() const {
    return load_u32(base, load_u32(base, kTimelinePlayerAddress.address) + kHoldThisUpdate) != 0;
  }
  // The amplitudes change unless a growing factor is held back by the game
  // state (gate word 0 with a slow frame step or the gate byte at 5).
  bool amplitude_changes() const {
    const float unit = f(kUnitValue);
    const bool blocked = field(kAngleShakeDecay) > unit && load_u32(base, kGateWord) == 0 &&
                         (f(kFrameStep) < unit || guest::load_u8(base, kGateByte) == 5);
    return !blocked;
  }
  // One draw group's source: the integer generator scaled to a fraction, or
  // the float generator.
  bool integer_source() const {
    return load_u32(base, load_u32(base, kSharedState) + kIntegerGenerator) != 0 &&
           load_u32(base, kGateWord) != 0 && guest::load_u8(base, kGateByte) != 0;
  }
  float fraction(bool integer) {
    if (integer) {
      sub_8250BD40(ctx, base);
      return static_cast<float>(static_cast<int32_t>(guest::r32(ctx.r3))) * f(kIntScale);
    }
    sub_8273F948(ctx, base);
    return static_cast<float>(ctx.f1);
  }
  // shake += (target - shake) / (period - frame) on all four lanes while the
  // period lies ahead; returns whether it glided.
  bool glide(uint32_t shake, uint32_t target, int32_t frame, int32_t period) {
    if (!(period > frame)) return false;
    const auto left =
        static_cast<int32_t>(static_cast<uint32_t>(period) - static_cast<uint32_t>(frame));
    const float k = f(kUnitValue) / static_cast<float>(left);
    const Vec4 s = load_vec4(base, slot + shake), t = load_vec4(base, slot + target);
    Vec4 out;
    for (int i = 0; i < 4; ++i) out[i] = lane_fma(k, lane_sub(t[i], s[i]), s[i]);
    store_vec4(base, slot + shake, out);
    return true;
  }
  void scale_amplitude(uint32_t amplitude, float factor) {
    set(amplitude, field(amplitude) * factor);
    set(amplitude + 4, field(amplitude + 4) * factor);
  }
  Vec4 amplitude_times(uint32_t amplitude, float u) const {
    const Vec4 a = load_vec4(base, slot + amplitude);
    return {lane_mul(u, a[0]), lane_mul(u, a[1]), lane_mul(u, a[2]), lane_mul(u, a[3])};
  }
  // The xyz lanes of `to` plus `by`; w keeps its value.
  void add_xyz(uint32_t to, const Vec4& by) {
    Vec4 v = load_vec4(base, to);
    for (int i = 0; i < 3; ++i) v[i] = lane_add(v[i], by[i]);
    store_vec4(base, to, v);
  }

  void angular_shake();
  void positional_shake();
};

void Recurrence::angular_shake() {
  if (amplitude_changes()) scale_amplitude(kAngleShakeAmplitude, field(kAngleShakeDecay));
  const int32_t c = word(kAngleShakeFrame), period = word(kAngleShakePeriod);
  glide(kAngleShake, kAngleShakeTarget, c, period);
  const auto next = static_cast<int32_t>(static_cast<uint32_t>(c) + 1);
  set_word(kAngleShakeFrame, next);
  if (!(next > period)) return;
  const bool integer = integer_source();
  const float u0 = fraction(integer), u1 = fraction(integer), u2 = fraction(integer);
  set_word(kAngleShakeFrame, 0);
  const Vec4 a = amplitude_times(kAngleShakeAmplitude, u0);
  const float half = f(kHalfValue), scale_a = f(kAngleScaleA), scale_b = f(kAngleScaleB);
  set(kAngleShakeTarget, scale_b * (scale_a * (a[0] * (u1 - half))));
  set(kAngleShakeTarget + 4, scale_b * (scale_a * (a[1] * (u2 - half))));
}

void Recurrence::positional_shake() {
  if (amplitude_changes()) scale_amplitude(kOffsetShakeAmplitude, field(kOffsetShakeDecay));
  const int32_t c = word(kOffsetShakeFrame), period = word(kOffsetShakePeriod);
  if (glide(kOffsetShake, kOffsetShakeTarget, c, period)) {
    set(kOffsetShake + 8, f(kRestValue));
    set(kOffsetShake + 12, f(kRestValue));
  }
  const auto next = static_cast<int32_t>(static_cast<uint32_t>(c) + 1);
  set_word(kOffsetShakeFrame, next);
  if (!(next >= period)) return;
  const bool integer = integer_source();
  const float u0 = fraction(integer), u1 = fraction(integer), u2 = fraction(integer),
              u3 = fraction(integer);
  const Vec4 a = amplitude_times(kOffsetShakeAmplitude, u0);
  const float turn = f(kTurnValue);
  set(kOffsetShakeTarget, a[0] * runtime(sub_829ECE48, turn * u1));
  set(kOffsetShakeTarget + 4, a[1] * runtime(sub_829ECE48, turn * u2));
  set_word(kOffsetShakeFrame, 0);
  set(kOffsetShakeTarget + 8, runtime(sub_829ECF20, turn * u3) * a[0]);
}

}  // namespace

// ---- Camera recurrence step: r3 = slot. Runs the constraint step, carries
// the live camera's target and eye (all four lanes) through cameraFrame
// (+448) and stops there while the word 0x834A390C is 1. Otherwise it
// re-derives the angles, builds B = Z(roll) X(-pitch) Y(yaw), and, unless the
// player holds this update, decays, glides and redraws the angular shake;
// the target is put at distance along the view axis of X(shake x) Y(shake
// y) B from the eye. Then the positional shake is decayed, glided and redrawn
// likewise and moves the eye in the axes of B. Last the angles and distance
// are re-derived from the moved eye and target. No result.
PPC_FUNC_IMPL(__imp__sub_8241C360) {
  const uint32_t slot = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, kFrameSize);
  Recurrence step{ctx, base, slot, frame.local(kRotationArea)};

  ctx.r3 = slot;
  sub_8241D600(ctx, base);

  const uint32_t eye = step.camera();
  const uint32_t target = eye + offsetof(CameraView, target);
  const Mat4 m = load_mat4(base, slot + offsetof(SceneTrackSlot, cameraFrame));
  for (const uint32_t point : {target, eye}) {
    const Vec4 p = load_vec4(base, point);
    store_vec4(base, point,
               transform_point(row(m, 0), row(m, 1), row(m, 2), row(m, 3), p[0], p[1], p[2]));
  }
  if (load_u32(base, kFrameOnly) == 1) return;

  orbit_pose(ctx, base, eye, 1);
  const auto& view = guest::at<CameraView>(base, eye);
  const Mat4 rz = step.rotation(sub_82417B28, view.roll);
  const Mat4 rx = step.rotation(sub_82417988, -static_cast<float>(view.pitch));
  const Mat4 ry = step.rotation(sub_82417A58, view.yaw);
  const Mat4 b = multiply(multiply(rz, rx), ry);

  if (!step.held()) step.angular_shake();
  const Mat4 sx = step.rotation(sub_82417988, step.field(kAngleShake));
  const Mat4 sy = step.rotation(sub_82417A58, step.field(kAngleShake + 4));
  const Mat4 v = multiply(multiply(sx, sy), b);
  const float rest = step.f(kRestValue);
  const Vec4 look =
      transform_point(row(v, 0), row(v, 1), row(v, 2), row(v, 3), rest, rest, -view.distance);
  Vec4 placed = load_vec4(base, eye);
  for (int i = 0; i < 3; ++i) placed[i] = lane_add(placed[i], look[i]);
  placed[3] = guest::load_f32(base, target + 12);
  store_vec4(base, target, placed);

  if (!step.held()) step.positional_shake();
  const Vec4 s = load_vec4(base, slot + kOffsetShake);
  step.add_xyz(eye, transform_point(row(b, 0), row(b, 1), row(b, 2), row(b, 3), s[0], s[1], s[2]));

  orbit_pose(ctx, base, eye, 1);
}
