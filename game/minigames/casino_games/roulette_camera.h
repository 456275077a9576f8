// Camera steps of the roulette table on the player's current camera slot.
#pragma once

#include <cstdint>

#include "guest.h"
#include "scene/scene_camera/minigame_cameras.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::game::casino_games {

// Detaches the event list of the current camera slot.
inline void detach_roulette_camera_events(uint8_t* base) {
  using scene_timeline::SceneTrackSlot;
  if (const uint32_t slot = scene_camera::minigame::current_camera_slot(base)) {
    SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
    s.next_event = 0;
    s.event_list = 0;
    s.events_consumed = 0;
  }
}

// Puts the current camera slot back to its default shot: its event list is
// detached, the 48-byte request block cleared and a request of kind 15 posted.
inline void reset_roulette_camera(uint8_t* base) {
  using scene_timeline::SceneTrackSlot;
  detach_roulette_camera_events(base);
  if (const uint32_t slot = scene_camera::minigame::current_camera_slot(base)) {
    guest::fill_guest(base, slot + offsetof(SceneTrackSlot, shotParams), 0, 48);
    SceneTrackSlot& s = guest::at<SceneTrackSlot>(base, slot);
    s.shotKind = 15;
    s.shotParamsSet = 1;
  }
}

}  // namespace velra::game::casino_games
