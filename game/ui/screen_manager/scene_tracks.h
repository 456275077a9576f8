// Track slots of the scene-timeline player that the menu scene and the
// location switching take and give back.
#pragma once

#include <cstdint>

#include "guest.h"
#include "scene/scene_timeline/timeline_records.h"

namespace velra::game::screens {

inline uint32_t scene_track(const uint8_t* base, uint32_t k) {
  return scene_timeline::slot_address(base, scene_timeline::kTimelinePlayer, k);
}
inline scene_timeline::SceneTrackSlot& scene_track_record(uint8_t* base, uint32_t k) {
  return guest::at<scene_timeline::SceneTrackSlot>(base, scene_track(base, k));
}
inline scene_timeline::SceneTimelinePlayer& scene_player(uint8_t* base) {
  return guest::at<scene_timeline::SceneTimelinePlayer>(base, scene_timeline::kTimelinePlayer);
}
// True for a slot index below 8 whose slot runs.
inline bool scene_track_active(uint8_t* base, uint32_t k) {
  return k < scene_timeline::kSlotCount && scene_track_record(base, k).active != 0;
}
// Stops slot k when it runs; the player shows no slot afterwards when it
// showed this one.
inline void release_scene_track(uint8_t* base, uint32_t k) {
  if (!scene_track_active(base, k)) return;
  auto& slot = scene_track_record(base, k);
  slot.mode_argument = 0;
  slot.active = 0;
  slot.current_slot = 0;
  auto& player = scene_player(base);
  if (player.currentSlot.get() == static_cast<int32_t>(k)) player.currentSlot = -1;
}

}  // namespace velra::game::screens
