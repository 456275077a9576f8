// ActorProjection: the screen record of each lobby character, 17 of 20 bytes
// from 0x83472098, rewritten every frame by the overlay placement for the
// overlay drawers (name tags, speech bubbles, icons). Normalized screen
// coordinates of the character's overlay anchor at ground level and one unit
// above it, each with its in-front-of-the-camera flag. Also the pixel points
// the placement writes for the selection cursor's navigation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

struct ActorProjection {
  guest::be<float> lower_x;  // +0
  guest::be<float> lower_y;  // +4
  guest::be<float> upper_x;  // +8
  guest::be<float> upper_y;  // +12
  uint8_t lower_in_front;    // +16
  uint8_t upper_in_front;    // +17
  uint8_t pad18[2];          // +18 never written
};
static_assert(offsetof(ActorProjection, upper_x) == 8);
static_assert(offsetof(ActorProjection, lower_in_front) == 16);
static_assert(offsetof(ActorProjection, upper_in_front) == 17);
static_assert(sizeof(ActorProjection) == 20);

constexpr uint32_t kActorProjections = 0x83472098;
// Pixel points relative to the screen centre (x right, y down), 17 pairs each.
constexpr uint32_t kActorFootPixels = 0x8346B888;
constexpr uint32_t kActorHeadPixels = 0x8346B910;

inline ActorProjection& actor_projection(uint8_t* base, uint32_t slot) {
  return guest::at<ActorProjection>(base, kActorProjections + sizeof(ActorProjection) * slot);
}

}  // namespace velra::game::online
