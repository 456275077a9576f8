// The casino's animated pictures: a picture of the 2D layer, chosen by index,
// whose size springs towards a target, wobbles, holds or shrinks away. The
// caller owns the 80-byte records (the hub's four portraits among them) and
// starts a spring by setting the target of the record's screen spring.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::casino_games {

using guest::be;

struct AnimatedPicture {
  be<uint32_t> id;  // +0: picture index and screen spring slot
  uint8_t pad4[12];
  be<float> x;  // +16: screen position
  be<float> y;  // +20
  uint8_t pad24[8];
  be<float> wobble_value;         // +32
  be<float> wobble_velocity;      // +36
  be<float> wobble_acceleration;  // +40: written by the update
  be<float> wobble_stiffness;     // +44
  be<float> wobble_damping;       // +48
  be<float> scale;                // +52: the update's result, read by the draw
  be<uint32_t> tick;              // +56: updates since the last reset
  uint8_t visible;                // +60: 0 = not drawn
  uint8_t pad61[3];
  be<uint32_t> mode;  // +64: AnimatedPictureMode; 6 and above only count
  uint8_t pad68[12];
};
static_assert(sizeof(AnimatedPicture) == 80);
static_assert(offsetof(AnimatedPicture, x) == 16 && offsetof(AnimatedPicture, wobble_value) == 32);
static_assert(offsetof(AnimatedPicture, scale) == 52 && offsetof(AnimatedPicture, tick) == 56);
static_assert(offsetof(AnimatedPicture, visible) == 60 && offsetof(AnimatedPicture, mode) == 64);

enum AnimatedPictureMode : uint32_t {
  kPictureReset = 0,
  kPictureSpring = 1,
  kPictureSpringThenShrink = 2,
  kPictureWobble = 3,
  kPictureHold = 4,
  kPictureShrink = 5,
};

// The update that ends a spring-then-shrink: once the tick reaches it.
constexpr uint32_t kPictureShrinkTick = 26;

}  // namespace velra::game::casino_games
