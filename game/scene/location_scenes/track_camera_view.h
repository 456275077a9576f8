// The view through track camera 6, which the creature and walker locations'
// draws, passes and callbacks test before they take the location's camera
// preset for the view mode.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

// The scene is seen through track camera 6: the record byte 0x82E54009 is
// 4, track slot 6 is active and the current track slot word is 6. Each test
// reads its word only when the one before it holds.
inline bool track_camera_view(const uint8_t* base) {
  constexpr uint32_t kViewRecordByte = 0x82E54009;
  constexpr uint32_t kTrackSlots = 0x839BC490;
  constexpr uint32_t kTrackSixActive = 28484;
  constexpr uint32_t kCurrentTrack = 0x839BC4BC;
  return guest::load_u8(base, kViewRecordByte) == 4 &&
         guest::load_u32(base, guest::load_u32(base, kTrackSlots) + kTrackSixActive) != 0 &&
         guest::load_u32(base, kCurrentTrack) == 6;
}

}  // namespace velra::game::location_scenes
