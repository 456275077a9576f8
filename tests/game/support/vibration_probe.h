// Reads what the vibration routines left in the channel table: every pattern
// index plays one long step, so each start that is not refused shows as a
// playing channel with its id and priority.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "vacation/vacation_screens/vibration_channel.h"

namespace velra::test {

constexpr uint32_t kProbePattern = 0x82A7F000;  // one step of 1000 units, levels 1 and 1

// Makes every pattern index playable and frees all channels.
inline void make_vibration_patterns(uint8_t* base) {
  using namespace game::vacation;
  guest::store_u16(base, kProbePattern, 1000);
  guest::store_u16(base, kProbePattern + 2, 1);
  guest::store_u16(base, kProbePattern + 4, 1);
  for (uint32_t i = 0; i <= kLastPattern; ++i)
    guest::store_u32(base, kPatternPointers + 4 * i, kProbePattern);
  for (uint32_t k = 0; k < 88; ++k) guest::store_u16(base, kPatternRemap + 2 * k, 0);
  for (uint32_t s = 0; s < kVibrationSlots; ++s)
    for (uint32_t c = 0; c < kChannelsPerSlot; ++c) vibration_channel(base, s, c).state = 0;
}

struct PlayingChannel {
  uint32_t slot, channel, id;
  int32_t priority;
  uint8_t flags;
  bool operator==(const PlayingChannel&) const = default;
};

// The playing channels in table order; frees them when `take` is set.
inline std::vector<PlayingChannel> playing_channels(uint8_t* base, bool take = true) {
  using namespace game::vacation;
  std::vector<PlayingChannel> out;
  for (uint32_t s = 0; s < kVibrationSlots; ++s)
    for (uint32_t c = 0; c < kChannelsPerSlot; ++c) {
      VibrationChannel& ch = vibration_channel(base, s, c);
      if (ch.state != kVibrationPlaying) continue;
      out.push_back({s, c, ch.pattern, ch.priority, static_cast<uint8_t>(ch.variation)});
      if (take) ch.state = kVibrationFree;
    }
  return out;
}

}  // namespace velra::test
