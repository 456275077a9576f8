// What the start line, ready, false start and race start phases share: the
// scene camera's track slots they stop or mark, the course heading toward the
// flag, and the computer's countdown draw.
#pragma once

#include <cstdint>

#include "minigames/flag_sprint/sprint_records.h"

namespace velra::game::flag_sprint {

// ---- Track slots of the scene-timeline player ----

inline uint32_t track_slot(uint8_t* base, uint32_t i) {
  return kTrackSlotArray(base) + kTrackSlotSize * i;
}
inline bool track_slot_active(uint8_t* base, uint32_t i) {
  return guest::load_u32(base, track_slot(base, i) + kTrackSlotActive) != 0;
}
inline void put_track_word(uint8_t* base, uint32_t slot, uint32_t field, uint32_t value) {
  guest::store_u32(base, track_slot(base, slot) + field, value);
}
// Slot 0 takes the camera again: its camera words cleared, its parameter
// block cleared and flagged with the given parameter value.
inline void reset_track_slot0(uint8_t* base, uint32_t parameter) {
  if (!track_slot_active(base, 0)) return;
  kCurrentTrackSlot(base) = 0;
  put_track_word(base, 0, 0xDD0, 0);
  put_track_word(base, 0, 0xDDC, 0);
  put_track_word(base, 0, 0xDE0, 0);
  put_track_word(base, 0, 0xB74, 1);
  put_track_word(base, 0, 0xB70, parameter);
  guest::fill_guest(base, track_slot(base, 0) + 0xB40, 0, 48);
}
// Slots 1 and 2 stop; the current slot word no longer names a stopped slot.
inline void stop_track_slots_1_2(uint8_t* base) {
  for (uint32_t i = 1; i <= 2; ++i) {
    if (!track_slot_active(base, i)) continue;
    put_track_word(base, i, 0xE0C, 0);
    put_track_word(base, i, kTrackSlotActive, 0);
    put_track_word(base, i, 0xE4C, 0);
    if (kCurrentTrackSlot(base).get() == static_cast<int32_t>(i)) kCurrentTrackSlot(base) = -1;
  }
}

// The word of a running slot that the sprint sets to 0 (hold) or -1 (release).
constexpr uint32_t kTrackHoldWord = 0x1024;

// Starts the intro text item (kind 0, staying) with the given fade.
void start_intro_text(PPCContext& ctx, uint8_t* base, int16_t fade_in, uint8_t fade_mode);

// The heading of the direction from a start point toward a course's flag,
// on the ground plane, as the course set-up computes the course heading.
float heading_toward(PPCContext& ctx, uint8_t* base, const float (&from)[4], const float (&to)[4]);

// A draw of frames from minimum to maximum inclusive. A range that wraps to
// no values at all (maximum = minimum - 1) has nothing to divide by: the
// guest reports the trap and the draw is minimum + the raw word.
uint32_t draw_frames(PPCContext& ctx, uint8_t* base, uint32_t minimum, uint32_t maximum);

}  // namespace velra::game::flag_sprint
