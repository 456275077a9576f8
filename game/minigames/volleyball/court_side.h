// The sides of the net: the net is the plane z = the neutral float, and the
// side word (0 or 1) says which team holds the end beyond it. The team of
// player p is p AND 1.
#pragma once

#include <cstdint>

#include "minigames/volleyball/volleyball_records.h"

namespace velra::game::volleyball {

// True when a point at z lies on team t's side of the net.
inline bool on_team_side(const uint8_t* base, float z, uint32_t team) {
  const uint32_t beyond = z > guest::load_f32(base, kNeutralFloat) ? 1u : 0u;
  return (beyond ^ guest::load_u32(base, kSideWord.address)) == team;
}

}  // namespace velra::game::volleyball
