// The ride step of the water slide and the stages it runs: the pad input and
// the speed, the heading and lateral motion on the course, take-off, flight,
// landing and falls, and the wall contact. One `RideStep` carries what a step
// derives once (update rate, course size, the girl's speeds, the pad) and the
// frame values the motion stages produce; the guest records keep everything
// that lasts from step to step.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "minigames/water_slide/slide_course.h"
#include "minigames/water_slide/slide_records.h"
#include "minigames/water_slide/slide_update_rate.h"
#include "velra_pch.h"

namespace velra::game::water_slide {

// ---- Small helpers of the ride ----

inline float kf(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

inline Vec4 operator+(const Vec4& a, const Vec4& b) {
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}
inline Vec4 operator-(const Vec4& a, const Vec4& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
}
inline Vec4 operator*(const Vec4& a, float f) { return {a[0] * f, a[1] * f, a[2] * f, a[3] * f}; }
inline Vec4 operator*(float f, const Vec4& a) { return a * f; }

inline Vec4 vec(const SlideVec4& v) { return {v.x, v.y, v.z, v.w}; }
inline void put(SlideVec4& to, const Vec4& v) {
  to.x = v[0];
  to.y = v[1];
  to.z = v[2];
  to.w = v[3];
}

// Length over x, y and z.
inline float length3(const Vec4& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
// All four lanes scaled to unit length over x, y and z; a zero vector stays zero.
inline Vec4 normalise3(const Vec4& v) {
  const float q = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (q == 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return v * (1.0f / std::sqrt(q));
}

// The guest C runtime's atan2(y, x).
inline float slide_atan2(PPCContext& ctx, uint8_t* base, float y, float x) {
  ctx.f1 = y;
  ctx.f2 = x;
  sub_829ECD18(ctx, base);
  return static_cast<float>(ctx.f1);
}

// An angle brought back into the wrap bounds by one full turn.
inline float slide_wrap(const uint8_t* base, float a) {
  if (a > kf(base, 0x82064320)) return a - kf(base, 0x821E0854);
  if (a < kf(base, 0x823EB8E8)) return a + kf(base, 0x821E0854);
  return a;
}

inline bool slide_in_zone(const uint8_t* base, Global<be<float>> start, Global<be<float>> end,
                          float s) {
  return kf(base, start.address) <= s && s < kf(base, end.address);
}
inline bool slide_in_zone_a(const uint8_t* base, float s) {
  return slide_in_zone(base, kSlideZoneAStart, kSlideZoneAEnd, s);
}
inline bool slide_in_zone_b(const uint8_t* base, float s) {
  return slide_in_zone(base, kSlideZoneBStart, kSlideZoneBEnd, s);
}

// ---- The rider's character ----

constexpr uint32_t kSlideRider = 0x833B8520;  // `CharacterState` 0
constexpr uint16_t kMotionTakeOff = 11312;
constexpr uint16_t kMotionAirborne = 11322;
constexpr uint16_t kMotionRiding = 11323;

inline uint16_t rider_motion(const uint8_t* base) {
  return guest::load_u16(base, kSlideRider + 52);
}
// Asks the motion layer for motion `id` on the rider, as the only motion.
inline void request_rider_motion(uint8_t* base, uint16_t id) {
  guest::store_u16(base, kSlideRider + 52, id);
  guest::store_u8(base, kSlideRider + 56, 1);
  guest::store_u32(base, kSlideRider + 124, guest::load_u32(base, kSlideZero.address));
  guest::store_u16(base, kSlideRider + 54, 0xFFFF);
}

// Starts sound sequence `sequence` in channel `channel` of bank 0 at priority 0.
inline void start_slide_sequence(PPCContext& ctx, uint8_t* base, uint32_t sequence,
                                 uint32_t channel) {
  ctx.r3 = 0;
  ctx.r4 = sequence;
  ctx.r5 = 0;
  ctx.r6 = 0;
  ctx.r7 = 0;
  ctx.r8 = channel;
  sub_826F42B0(ctx, base);
}

// ---- Ride sub-states ----

enum SlideSubState : int32_t {
  kSlideRiding = 0,
  kSlideZoneASlow = 1,
  kSlideZoneAFast = 2,
  kSlidePastZoneA = 3,
  kSlideZoneBSlow = 4,
  kSlideZoneBFast = 5,
  kSlidePastZoneB = 6,
  kSlideFellOff = 7,
  kSlideMissedLanding = 8,
};

// ---- One step ----

struct RideStep {
  PPCContext& ctx;
  uint8_t* base;
  SlidePhaseRecord& record;
  SlideState& state;
  uint32_t record_address;

  float s0 = 0, x0 = 0;  // course and lateral position at the start of the step
  uint32_t fps = 1;
  float fps_f = 1, dt = 1;
  float rows = 0, centre = 0, inv_rows = 0, columns = 0;  // N, N x H, 1 / N, M
  float min_speed = 0, max_speed = 0, blend = 0;          // of the riding girl
  uint32_t pad = 0;                                       // `CastRecord` of pad slot 0
  float steer = 0, stick_y = 0;
  bool back = false;  // sliding backwards in sub-state 4

  Vec4 old_position{}, old_velocity{};          // the frame as the previous step left it
  Vec4 position{}, velocity{}, acceleration{};  // what this step writes into the frame
  Vec4 fall_velocity{};                         // F of a fall off the side

  int32_t sub_state() const { return record.step; }
  void set_sub_state(int32_t value) { record.step = value; }
  // No pad input and no lateral rules: inside a zone, or slow in zone B.
  bool zone_locked() const {
    return slide_in_zone_a(base, s0) || slide_in_zone_b(base, s0) || sub_state() == kSlideZoneBSlow;
  }
  // Direction bit `bit` (1, 2, 4 or 8) of button word `word` (+0 or +8) of the
  // pad, in the layout the first word selects.
  bool button(uint32_t word, uint32_t bit) const {
    const uint32_t first = guest::load_u32(base, pad);
    const uint32_t mask = (first & 0x000F0000u) != 0 ? bit << 16 : bit;
    return (guest::load_u32(base, pad + word) & mask) != 0;
  }
};

// Input and speed.
void sample_ride_input(RideStep& step);
float update_ride_speed(RideStep& step);
float apply_side_lean_input(RideStep& step);

// The on-course step and the airborne step; both leave the new frame values in
// `step`.
void ride_on_course(RideStep& step);
void ride_airborne(RideStep& step);
// After the lateral update of an on-course step: take-off, side test and fall,
// or the new position on the course.
void ride_leave_or_stay(RideStep& step, const Vec4& unprojected, float new_s);

// Wall contact, attitude and the course tangent into the frame.
void ride_wall_contact(RideStep& step);

}  // namespace velra::game::water_slide
