// Helpers the race course scene's files share: a guest vector's lanes and
// the angle of a direction from the forward axis.
#pragma once

#include <array>
#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes {

inline std::array<float, 4> race_vector(const uint8_t* base, uint32_t address) {
  return {guest::load_f32(base, address), guest::load_f32(base, address + 4),
          guest::load_f32(base, address + 8), guest::load_f32(base, address + 12)};
}

// The unsigned angle between d and the forward axis (A, A, C, A): the
// normalised three-lane dot product through the inverse cosine routine.
float race_forward_angle(PPCContext& ctx, uint8_t* base, const std::array<float, 4>& d);

}  // namespace velra::game::location_scenes
