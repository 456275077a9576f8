// The reset of the current scene-camera track slot that the start routines of
// the minigame events and the casino apply: when the current slot (the word
// at 0x839BC4B8, 0 to 7; a larger index means none) is active (its word +3620
// is not 0), its parameter block +2880..+2927 is cleared, +2932 becomes 1 and
// +2928 the caller's hold value. The slots are 4,144-byte records from the
// address in the word 0x839BC490.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::minigame {

constexpr uint32_t kCameraIndex = 0x839BC4B8;
constexpr uint32_t kCameraRecords = 0x839BC490;
constexpr uint32_t kCameraRecordSize = 4144;
constexpr uint32_t kCameraCount = 8;

inline void reset_camera_track(uint8_t* base, uint32_t hold) {
  const uint32_t index = guest::load_u32(base, kCameraIndex);
  if (index >= kCameraCount) return;
  const uint32_t record = guest::load_u32(base, kCameraRecords) + kCameraRecordSize * index;
  if (guest::load_u32(base, record + 3620) == 0) return;
  guest::store_u32(base, record + 2932, 1);
  guest::store_u32(base, record + 2928, hold);
  guest::fill_guest(base, record + 2880, 0, 48);
}

// The casino's hold value (its start, its hub step and the end of its loading).
constexpr uint32_t kCasinoCameraHold = 15;

}  // namespace velra::game::minigame
