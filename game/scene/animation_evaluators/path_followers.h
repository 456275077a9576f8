// The keyed path follower: a point that runs along a keyed curve one timed
// segment per key, once or looping, and the method slots through which it
// reaches its own class and its curve.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::animation_evaluators {

using guest::be;

struct KeyedPathFollower {
  be<uint32_t> methods;   // +0
  uint8_t unused_4[12];   // +4
  be<uint32_t> running;   // +16: 0 holds the follower still
  uint8_t unused_20[4];   // +20
  be<uint32_t> sought;    // +24: 1 after a seek
  uint8_t unused_28[4];   // +28
  be<float> current[4];   // +32: the curve value at the current time
  be<float> pitch;        // +48 radians
  be<float> yaw;          // +52 radians
  be<uint32_t> spare[2];  // +56
  be<float> rotation[4];  // +64: quaternion x, y, z, w
  be<float> duration;     // +80: D, the length of a segment
  be<float> time_left;    // +84: T, what is left of the current segment
  be<int32_t> key;        // +88
  be<int32_t> key_count;  // +92
  be<uint32_t> key_data;  // +96
  be<uint32_t> curve;     // +100: the PathCurve
};
static_assert(offsetof(KeyedPathFollower, running) == 16);
static_assert(offsetof(KeyedPathFollower, current) == 32);
static_assert(offsetof(KeyedPathFollower, rotation) == 64);
static_assert(offsetof(KeyedPathFollower, duration) == 80);
static_assert(offsetof(KeyedPathFollower, curve) == 100);
static_assert(sizeof(KeyedPathFollower) == 104);

// Slots (words) of the follower's method table.
constexpr uint32_t kSelectKeySlot = 0x34 / 4;   // r4 = key
constexpr uint32_t kAdvanceKeySlot = 0x40 / 4;  // r4 = key
constexpr uint32_t kPathEndSlot = 0x58 / 4;
constexpr uint32_t kStepHookSlot = 0x5C / 4;
constexpr uint32_t kLateStepHookSlot = 0x60 / 4;
constexpr uint32_t kLookAheadSlot = 100 / 4;  // r3 = result, r4 = follower, f1 = time

// Slots of the PathCurve's method table.
constexpr uint32_t kCurveKeyStepSlot = 4 / 4;  // r3 = the keys one segment spans
constexpr uint32_t kCurveValueSlot = 8 / 4;    // r4 = result, f1 = fraction
constexpr uint32_t kCurveSecondSlot = 12 / 4;  // r4 = result, f1 = fraction
constexpr uint32_t kCurveKeysSlot = 24 / 4;    // r4 = key, r5 = key data, r6 = key count

// Floats of the game image.
constexpr uint32_t kPathK0 = 0x823E9434;
constexpr uint32_t kPathK1 = 0x82063DE0;

inline KeyedPathFollower& path_follower(uint8_t* base, uint32_t address) {
  return guest::at<KeyedPathFollower>(base, address);
}

// K1 - t / D, the part of a segment done when t of it is left.
inline float segment_fraction(const uint8_t* base, float t, float duration) {
  return guest::load_f32(base, kPathK1) - t / duration;
}

}  // namespace velra::game::animation_evaluators
