// The frame markers of the minigames: the engine_frame of the latest update
// of a minigame whose script fibers may be paced, of the latest watercraft
// race-event update and of the latest flag-sprint clock step, all ones until
// the first. Their hooks stamp them; the pacing
// hooks of the race, its water and the characters read them to tell whether
// that minigame is running. Plain 64-bit words, read from any thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "flag_sprint_pacing.h"
#include "held_counters.h"
#include "native60_common.h"

namespace velra::native60 {

// The race runs while its marker lies at most two engine frames back.
inline bool RaceRunning() {
  return WithinFramesOf(race_update_marker.load(std::memory_order_relaxed), 2);
}
// The flag sprint runs while its marker lies at most two engine frames back.
inline bool FlagSprintRunning() {
  return WithinFramesOf(flags_update_marker.load(std::memory_order_relaxed), 2);
}

}  // namespace velra::native60
