// Direction sources: objects that produce one direction vector per frame (a
// pitch and yaw direction times a strength of a base and two periodic waves)
// and keep the last 64 vectors in a ring. The field queries sum the listed
// sources' vectors, some frames in the past, at a point.
#pragma once

#include <cstdint>

namespace velra::game::scene::direction_sources {

// The three built-in sources, back to back: 0 follows the view or a script
// direction, 1 and 2 belong to the two scene participants.
constexpr uint32_t kSourceSize = 1136;
constexpr uint32_t kSource0 = 0x82E2ED40;
constexpr uint32_t kSource1 = kSource0 + kSourceSize;
constexpr uint32_t kSource2 = kSource1 + kSourceSize;

// `DirectionSourceList`: 16 words, then the entry count (at most 15 used).
constexpr uint32_t kSourceList = 0x839850D0;
constexpr uint32_t kSourceCount = 0x83985110;
constexpr uint32_t kListCapacity = 16;

// `DirectionSource` fields.
constexpr uint32_t kRunMode = 4;  // 1 running, 0 silent, other idle
constexpr uint32_t kDisabled = 8;
constexpr uint32_t kShape1 = 12, kShape2 = 16;
constexpr uint32_t kPeriod1 = 24, kChosenPeriod1 = 26, kPhase1 = 28;
constexpr uint32_t kPeriod2 = 30, kPhase2 = 32;
constexpr uint32_t kBaseStrength = 36, kAmplitudeTerm1 = 40, kAmplitudeTerm2 = 44;
constexpr uint32_t kAmplitude1 = 48, kAmplitude2 = 52;
constexpr uint32_t kPitch = 72, kYaw = 74;
constexpr uint32_t kPitchSwing = 76, kPitchSwingCounter = 78, kPitchSwingLength = 80;
constexpr uint32_t kYawSwing = 82, kYawSwingCounter = 84, kYawSwingLength = 86;
constexpr uint32_t kRing = 96;  // 64 x 16 bytes
constexpr uint32_t kRingSlots = 64;
constexpr uint32_t kRingIndex = 1120;

// Class-table slots of a source.
constexpr uint32_t kStartSlot = 0, kUpdateSlot = 3, kSampleSlot = 5;

}  // namespace velra::game::scene::direction_sources
