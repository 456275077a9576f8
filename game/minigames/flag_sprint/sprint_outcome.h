// What the finish, the results and the payout of a flag sprint share: who
// won, the course rows they read, the camera the finish and the results hand
// to track slot 0, and the trap the guest raises for a division by zero.
#pragma once

#include <cstdint>

#include "minigames/flag_sprint/sprint_records.h"

namespace velra::game::flag_sprint {

// Course tables read after the race (one row per course).
constexpr uint32_t kGroundHeights = 0x82194F10;  // f32 per course
constexpr uint32_t kCameraIds = 0x82E15A30;      // camera data word per camera id

// The course row the tables are read at; a course word outside 0..2 never
// indexes past the three rows.
inline uint32_t course_row(const FlagSprintState& s) {
  return s.course.get() < kCourseCount ? s.course.get() : 0;
}

// The leader test on the state block at `state`: 1 when runner 1 has run
// farther than runner 0.
uint32_t leader(PPCContext& ctx, uint8_t* base, uint32_t state);

// The runner the finish is about: runner 0 after a win of the player,
// runner 1 after a win of the computer or a fault, else the leader.
uint32_t finish_runner(PPCContext& ctx, uint8_t* base, uint32_t state);

// Whether the player won: the finish is about runner 0.
inline bool player_won(PPCContext& ctx, uint8_t* base, uint32_t state) {
  return finish_runner(ctx, base, state) == 0;
}

// Track slot 0 takes camera `camera` (its id and its data word from the
// camera id table) with `subject` in its camera parameter block; the
// scene-timeline player's current slot becomes 0. Nothing happens while
// slot 0 is not active.
void show_slot0_camera(uint8_t* base, uint32_t camera, uint32_t subject);

}  // namespace velra::game::flag_sprint
