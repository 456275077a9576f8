// Guest records of the pad-steered free-view camera: its state words, the
// tuning and rate records it reads, and the pad records of the cast.
#pragma once

#include <cstdint>

namespace velra::game::scene_camera::free_view {

// FreeViewState: the camera's own words.
constexpr uint32_t kLensReset = 0x83983E74;       // word: reset the angle of view from the lens
constexpr uint32_t kHeight = 0x83983E78;          // float: eye height above the ground
constexpr uint32_t kRaiseRamp = 0x83983E7C;       // float
constexpr uint32_t kLowerRamp = 0x83983E80;       // float
constexpr uint32_t kAimOffset = 0x83983E84;       // two floats
constexpr uint32_t kAimToggle = 0x83983E8C;       // word
constexpr uint32_t kExtraObstacles = 0x83983E90;  // word: {array, count} list or 0

// FreeViewLimits: {low, high} pairs of height, pitch, roll and angle of view.
constexpr uint32_t kLimits = 0x839F19C0;

// FreeViewTuning.
constexpr uint32_t kLensValue = 0x82D791E4;      // float
constexpr uint32_t kAimCharacter = 0x82D791E8;   // word 0..3
constexpr uint32_t kAxisDeadZones = 0x82D791EC;  // four floats, axes 0..3

// FreeViewRates.
constexpr uint32_t kPitchRate = 0x82E20758;
constexpr uint32_t kYawRate = 0x82E2075C;
constexpr uint32_t kRollStep = 0x82E20760;
constexpr uint32_t kViewStep = 0x82E20764;

// The goal record as it stood at the start of the update.
constexpr uint32_t kPreviousGoal = 0x839F1BF0;

// Pad records of the cast: 44 bytes each, word +0 held buttons, word +8 a
// second button word, floats +20 + 4 i the analog values i = 0..5.
constexpr uint32_t kCastIndex = 0x83426228;  // record index of the first cast slot
constexpr uint32_t kCastRecords = 0x834A3508;
constexpr uint32_t kCastRecordSize = 44;
constexpr uint32_t kButtons = 0, kSecondButtons = 8, kAnalog = 20;

// Inputs of the digital input routine.
enum Input : uint32_t {
  kRaise = 0,
  kLower = 1,
  kRollUp = 2,
  kRollDown = 3,
  kViewUp = 4,
  kViewDown = 5,
  kAimSpeed = 6,
};

}  // namespace velra::game::scene_camera::free_view
