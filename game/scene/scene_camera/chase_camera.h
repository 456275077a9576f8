// The watercraft race's chase camera (slot kind 9): the per-racer camera state,
// the shared record of the last camera it wrote, the race records it reads and
// the small helpers its handler, update and reset share.
//
// The race code and its worker threads write the craft, racer and water
// records; the camera reads them in place every update without a lock and
// writes only its own records and its slot.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "scene/scene_timeline/timeline_records.h"
#include "velra_pch.h"

namespace velra::game::chase_camera {

using engine::Vec4;
using guest::be;
using scene_timeline::Vec4Be;

// One camera state per racer, static guest data that keeps its values from one
// update to the next; the camera reset refills it.
struct RacerCameraState {
  Vec4Be base;                 // +0 the followed point: the lifted craft, or drawn to the rider
  Vec4Be rotation;             // +16 the craft's angles (y = heading, z = tilt), radians
  Vec4Be eye;                  // +32 followed eye of the last update
  Vec4Be look_at;              // +48 followed look-at point of the last update
  Vec4Be lift;                 // +64 added to the eye offset while airborne (y and z only)
  Vec4Be position_ring[20];    // +80 written at position_index, read at 0
  be<float> heading_ring[20];  // +400 the first four are the heading ring
  be<float> tilt_ring[10];     // +480 tilt history, written only
  be<int32_t> racer;           // +520 racer 0 to 3, the slot's index
  be<int32_t> position_index;  // +524 0 after every update
  be<int32_t> heading_index;   // +528 0 to 3
  be<int32_t> tilt_index;      // +532 0 to 9
  be<float> distance_offset;   // +536 smoothed addition to the eye's z offset
  be<float> axis_b;            // +540 smoothed second stick axis (kept, not used for the view)
  be<float> axis_a;            // +544 smoothed first stick axis: orbit angle and distance
  be<int32_t> look_back;       // +548 1 while the look-back swing is on
  uint8_t reserved_552[8];     // +552
};
static_assert(offsetof(RacerCameraState, rotation) == 16);
static_assert(offsetof(RacerCameraState, eye) == 32);
static_assert(offsetof(RacerCameraState, look_at) == 48);
static_assert(offsetof(RacerCameraState, lift) == 64);
static_assert(offsetof(RacerCameraState, position_ring) == 80);
static_assert(offsetof(RacerCameraState, heading_ring) == 400);
static_assert(offsetof(RacerCameraState, tilt_ring) == 480);
static_assert(offsetof(RacerCameraState, racer) == 520);
static_assert(offsetof(RacerCameraState, position_index) == 524);
static_assert(offsetof(RacerCameraState, heading_index) == 528);
static_assert(offsetof(RacerCameraState, tilt_index) == 532);
static_assert(offsetof(RacerCameraState, distance_offset) == 536);
static_assert(offsetof(RacerCameraState, axis_b) == 540);
static_assert(offsetof(RacerCameraState, axis_a) == 544);
static_assert(offsetof(RacerCameraState, look_back) == 548);
static_assert(sizeof(RacerCameraState) == 560);

constexpr uint32_t kRacerCount = 4;
constexpr uint32_t kRacerCameraStates = 0x832BD630;
constexpr uint32_t kRacerCameraStateSize = sizeof(RacerCameraState);
// The camera record the last chase-camera update of any slot wrote.
constexpr uint32_t kPreviousCamera = 0x839F1C90;

constexpr uint32_t state_of(uint32_t racer) {
  return kRacerCameraStates + kRacerCameraStateSize * racer;
}

// The racer's craft: speed, vertical motion, angles, matrix and position.
constexpr uint32_t kCrafts = 0x83CA3050, kCraftSize = 736;
constexpr uint32_t kCraftSpeed = 60;      // float
constexpr uint32_t kCraftMotion = 96;     // vector, y > 0 while rising
constexpr uint32_t kCraftAngles = 144;    // vector
constexpr uint32_t kCraftMatrix = 160;    // 4x4, rows 0 to 2 used; row 3 is the position
constexpr uint32_t kCraftPosition = 208;  // vector
constexpr uint32_t craft_of(uint32_t racer) { return kCrafts + kCraftSize * racer; }

// The racer's race record.
constexpr uint32_t kRacers = 0x834CD960, kRacerSize = 836;
constexpr uint32_t kRaceState = 72;       // signed; 11 and above: off the course's control
constexpr uint32_t kAirborne = 80;        // 1 while airborne
constexpr uint32_t kRaceSubState = 648;   // 3 and 4 with states 11 and 12: off the craft
constexpr uint32_t kCameraReset = 708;    // non-zero: reset the camera in this update
constexpr uint32_t kDistanceLevel = 724;  // signed level of the distance offset
constexpr uint32_t racer_of(uint32_t racer) { return kRacers + kRacerSize * racer; }
constexpr int32_t kStateOffCourse = 11;

// The race's axis words: the mode (0x834D8CB0) and a signed counter (+4).
constexpr uint32_t kAxisWords = 0x834D8CB0, kAxisWordsSize = 44;

// The water surface: update counter (+0) and focused racer (+20), which is the
// water patch in use too.
constexpr uint32_t kWaterSurface = 0x834F7EA8;
constexpr uint32_t kWaterCounter = 0, kWaterFocus = 20;

// Characters' positions (x, y, z at +12, +16, +20).
constexpr uint32_t kCharacterStates = 0x833B8520, kCharacterStateSize = 152;

// The scene object whose class-table word 11 is the ground-height query.
constexpr uint32_t kSceneObject = 0x82E2DB50;
constexpr uint32_t kGroundHeightSlot = 11;
// Passed in f3 to the ground-height query.
constexpr uint32_t kGroundQueryMargin = 0x82064494;

// K0 and K1 of the camera code.
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kOne = 0x82063DE0;
// The unit clamp's low and high values (doubles).
constexpr uint32_t kUnitLow = 0x823EB800, kUnitHigh = 0x823EB870;

inline float constant(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}
inline float constant_double(const uint8_t* base, uint32_t address) {
  return static_cast<float>(guest::load_f64(base, address));
}

// x below 0 (or not a number) gives the low value, x at or above K1 the high
// value, anything between stays.
inline float unit_clamp(const uint8_t* base, float x) {
  if (!(x >= 0.0f)) return constant_double(base, kUnitLow);
  if (x - constant(base, kOne) >= 0.0f) return constant_double(base, kUnitHigh);
  return x;
}

// The distance factor of the first axis value: its magnitude through two
// factors, clamped to the unit; K0 while the look-back swing is on.
inline float distance_factor(const uint8_t* base, const RacerCameraState& state) {
  if (state.look_back != 0) return constant(base, kZero);
  const float a = std::fabs(static_cast<float>(state.axis_a)) * constant(base, 0x82194E70);
  return unit_clamp(base, a * constant(base, 0x821D1990));
}

// The eye's z offset at distance factor t.
inline float eye_z_offset(const uint8_t* base, float t) {
  return guest::fma(t, constant(base, 0x823EC0A8), -constant(base, 0x823EC0A4));
}

// The look-at offset from the followed point, in the craft's heading frame.
inline Vec4 look_at_offset(const uint8_t* base) {
  return {constant(base, kZero), constant(base, 0x82194838), constant(base, 0x8228BA28),
          constant(base, kOne)};
}

// Ground height at (x, z) from the scene object's query (f3 = the margin,
// r6 = 0).
inline float ground_height(PPCContext& ctx, uint8_t* base, float x, float z) {
  ctx.r6 = 0;
  ctx.f1 = x;
  ctx.f2 = z;
  ctx.f3 = constant(base, kGroundQueryMargin);
  guest::call_virtual(ctx, base, kSceneObject, kGroundHeightSlot);
  return static_cast<float>(ctx.f1);
}

// Water height at (x, z) on the focused racer's patch, from the buffer the
// water workers are not writing: (counter + 1) modulo 2. r5 = a 20-byte
// scratch record.
inline float water_height(PPCContext& ctx, uint8_t* base, uint32_t scratch, float x, float z) {
  const int32_t counter = static_cast<int32_t>(guest::load_u32(base, kWaterSurface));
  ctx.r5 = scratch;
  ctx.r6 = guest::load_u32(base, kWaterSurface + kWaterFocus);
  ctx.r7 = guest::sign_extend(static_cast<int32_t>((static_cast<int64_t>(counter) + 1) % 2));
  ctx.f1 = x;
  ctx.f2 = z;
  sub_82659828(ctx, base);
  return static_cast<float>(ctx.f1);
}

// The rotation about Y by `angle` built into the 64 bytes at `matrix`.
inline engine::Mat4 rotation_y(PPCContext& ctx, uint8_t* base, uint32_t matrix, float angle) {
  ctx.r3 = matrix;
  ctx.f1 = angle;
  sub_82417A58(ctx, base);
  return engine::load_mat4(base, matrix);
}

// p.x row0 + p.y row1 + p.z row2 + row3.
inline Vec4 transform(const engine::Mat4& m, const Vec4& p) {
  return engine::transform_point(engine::row(m, 0), engine::row(m, 1), engine::row(m, 2),
                                 engine::row(m, 3), p[0], p[1], p[2]);
}

inline Vec4 add(const Vec4& a, const Vec4& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}
inline Vec4 sub(const Vec4& a, const Vec4& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
}
// a + (b - a) x f, lane by lane, each as one fused multiply-add.
inline Vec4 blend(const Vec4& a, const Vec4& b, float f) {
  Vec4 r;
  for (int i = 0; i < 4; ++i) r[i] = guest::fma(b[i] - a[i], f, a[i]);
  return r;
}

inline Vec4 get(const Vec4Be& v) { return {v.x, v.y, v.z, v.w}; }
inline void put(Vec4Be& v, const Vec4& value) {
  v.x = value[0];
  v.y = value[1];
  v.z = value[2];
  v.w = value[3];
}

}  // namespace velra::game::chase_camera
