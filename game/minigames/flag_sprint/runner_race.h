// What the race step, the run gauge and the gait machine share: the
// tuning constants of the image they read, the motion player words of the
// runners' characters, the pad bits of the player, and the course length
// both the finish test and the computer's dive measure against.
#pragma once

#include <cmath>
#include <cstdint>

#include "minigames/flag_sprint/sprint_records.h"

namespace velra::game::flag_sprint {

// Gauge bands: below T1, T1 up to T2, T2 up to T3, T3 and above. The gait
// machine uses T2 and T3 as its low, middle and high limits.
constexpr uint32_t kGaugeT1 = 0x820BD90C;
constexpr uint32_t kGaugeT2 = 0x821CE4A4;
constexpr uint32_t kGaugeT3 = 0x821CB16C;
// Decay of the gauge per frame in each band.
constexpr uint32_t kGaugeDecay[4] = {0x821CB0C0, 0x82064494, 0x821CE4B8, 0x821CD6F0};
constexpr uint32_t kGaugeFloorTest = 0x8228A500;   // f32: the gauge may not go below it
constexpr uint32_t kGaugeFloorValue = 0x823EBA38;  // f64: what a gauge below it becomes
constexpr uint32_t kEarlyWindow = 0x821CE7D4;      // phase frames within which a start is prompt

// Pad slot 0's button word +8: the run press and the dive button.
constexpr uint32_t kPadButtonWord = 8;
constexpr uint32_t kRunButton = 0x10;
constexpr uint32_t kDiveButton = 0x20;

// Motion player records of the character slots (288 bytes each): the current
// frame of the playing motion and its frame count.
constexpr uint32_t kMotionPlayers = 0x834271A0;
constexpr uint32_t kMotionPlayerSize = 288;
constexpr uint32_t kMotionFrame = 0x50;
constexpr uint32_t kMotionFrameCount = 0x70;
inline uint32_t motion_player(uint32_t character) {
  return kMotionPlayers + kMotionPlayerSize * character;
}

// One byte per character slot; its top bit picks the second set of dives.
constexpr uint32_t kSideBytes = 0x833B87A4;

// Heading angle to the characters' integer angle units.
constexpr uint32_t kHeadingScale = 0x823EB94C;

// Length of the first three components of a four-float vector.
inline float length3(float x, float y, float z) {
  const float squares = x * x + y * y + z * z;
  return std::sqrt(squares);
}
inline float length3(const be<float> (&v)[4]) { return length3(v[0], v[1], v[2]); }

// Distance from the start point to the flag of a course.
inline float course_length(const uint8_t* base, uint32_t course) {
  const uint32_t start = kCourseStarts + 16 * course;
  const uint32_t end = kCourseEnds + 16 * course;
  return length3(guest::load_f32(base, end) - guest::load_f32(base, start),
                 guest::load_f32(base, end + 4) - guest::load_f32(base, start + 4),
                 guest::load_f32(base, end + 8) - guest::load_f32(base, start + 8));
}

// The button word of pad slot 0's cast record.
uint32_t pad_buttons(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::flag_sprint
