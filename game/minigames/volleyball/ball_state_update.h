// The second half of the ball frame and the ball paths it shares with the
// first: a path is an array of 12-byte points in the game image, ended by a
// point whose x, y and z all equal the float at 0x823EB904.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"

namespace velra::game::volleyball {

constexpr uint32_t kPathEndValue = 0x823EB904;  // KX

struct PathPoint {
  float x, y, z;
};

inline PathPoint path_point(const uint8_t* base, uint32_t path, int32_t i) {
  const uint32_t at = path + static_cast<uint32_t>(i) * sizeof(VolleyVec3);
  return {guest::load_f32(base, at), guest::load_f32(base, at + 4), guest::load_f32(base, at + 8)};
}

inline bool is_path_end(const uint8_t* base, const PathPoint& p) {
  const float end = guest::load_f32(base, kPathEndValue);
  return p.x == end && p.y == end && p.z == end;
}

// Moves the ball by `ball_state` and runs the frame's bookkeeping: the net
// crossing class, the ball side byte, the prediction and the contact
// history's flight time.
void update_ball_state(PPCContext& ctx, uint8_t* base);

}  // namespace velra::game::volleyball
