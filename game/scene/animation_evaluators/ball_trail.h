// The volleyball trail: the record a trail scene keeps for the ball, the
// game globals its step and draw read, and the visible count both share.
//
// The trail's model is drawn once at the ball and up to eight more times
// along a curve through the ball's last samples. The record holds four rings
// of samples (entry 0 newest), the transforms rebuilt from them every frame
// and one draw factor per transform. The four trail scenes keep theirs at
// 0x83C7BE10, 0x83C7CBC0, 0x83C87240 and 0x83C99D30.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::animation_evaluators {

using guest::be;

constexpr uint32_t kTrailTransformSlots = 9;  // transforms and factors the record holds
constexpr uint32_t kTrailRingSlots = 4;       // entries of each sample ring

struct TrailVector {
  be<float> e[4];
};
static_assert(sizeof(TrailVector) == 16);

struct TrailMatrix {
  be<float> m[16];
};
static_assert(sizeof(TrailMatrix) == 64);

struct BallTrail {
  be<float> steps_per_interval;  // +0x000 N: transforms built between two samples
  be<uint32_t> capacity;         // +0x004 C: transforms and factors in use (at most 9)
  be<uint32_t> sample_count;     // +0x008 S: entries of each ring in use (at most 4)
  be<uint32_t> draw_object;      // +0x00C the draw object of the model, 0 until chosen
  uint8_t embedded_object[48];   // +0x010 the record's own draw object (40 bytes) and padding
  TrailMatrix transforms[kTrailTransformSlots];  // +0x040 T[0..8]
  TrailVector positions[kTrailRingSlots];        // +0x280 P: ball position, w = c0
  TrailVector angles[kTrailRingSlots];           // +0x2C0 A: rotation angles
  TrailVector steps[kTrailRingSlots];            // +0x300 V: displacement per step, w = c0
  TrailVector rates[kTrailRingSlots];            // +0x340 W: rotation rates
  be<float> factors[kTrailTransformSlots];       // +0x380 F[0..8]
  be<uint32_t> filled;                           // +0x3A4 samples since the last clear (<= S)
  be<uint32_t> started;                          // +0x3A8 0 = clear before the next sample
};
static_assert(offsetof(BallTrail, draw_object) == 0x00C);
static_assert(offsetof(BallTrail, embedded_object) == 0x010);
static_assert(offsetof(BallTrail, transforms) == 0x040);
static_assert(offsetof(BallTrail, positions) == 0x280);
static_assert(offsetof(BallTrail, angles) == 0x2C0);
static_assert(offsetof(BallTrail, steps) == 0x300);
static_assert(offsetof(BallTrail, rates) == 0x340);
static_assert(offsetof(BallTrail, factors) == 0x380);
static_assert(offsetof(BallTrail, filled) == 0x3A4);
static_assert(offsetof(BallTrail, started) == 0x3A8);
static_assert(sizeof(BallTrail) == 940);

constexpr uint32_t kEmbeddedObject = offsetof(BallTrail, embedded_object);
constexpr uint32_t kTransforms = offsetof(BallTrail, transforms);

// The volleyball's state record and the fields the trail reads.
constexpr uint32_t kBallState = 0x8394E878;
constexpr uint32_t kBallPosition = kBallState + 0x00;      // x, y, z floats
constexpr uint32_t kBallDisplacement = kBallState + 0x54;  // x, y, z floats per step
constexpr uint32_t kBallAngles = kBallState + 0x60;        // signed integer units
constexpr uint32_t kBallRates = kBallState + 0x6C;         // signed integer units

// Floats of the game image (read at every use).
constexpr uint32_t kZeroFloat = 0x823E9434;       // c0: w of the samples, first step value
constexpr uint32_t kAngleUnit = 0x823EB9AC;       // K: integer angle units to radians
constexpr uint32_t kUnitFloat = 0x82063DE0;       // Fb
constexpr uint32_t kCurveFactor = 0x820BD90C;     // Fa
constexpr uint32_t kCurveScale = 0x821CE4A4;      // H
constexpr uint32_t kStepsPerSample = 0x821CB16C;  // N as the reset sets it

inline float image_float(const uint8_t* base, uint32_t address) {
  return guest::load_f32(base, address);
}

// The number of transforms the trail shows: the filled intervals (at most
// S - 1) times N, truncated (none for a negative product) and at most C.
inline uint32_t visible_count(const BallTrail& trail) {
  const uint32_t filled = trail.filled;
  const uint32_t intervals = trail.sample_count - 1;
  const uint32_t n = filled < intervals ? filled : intervals;
  const float product = static_cast<float>(n) * static_cast<float>(trail.steps_per_interval);
  const uint32_t v = guest::to_u32(product);
  const uint32_t capacity = trail.capacity;
  return v < capacity ? v : capacity;
}

}  // namespace velra::game::animation_evaluators
