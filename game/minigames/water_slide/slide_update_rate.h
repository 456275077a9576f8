// The slide's update rate: fps = 60 / (n + 1), n being the unsigned frame
// interval word of the game. A word above 59 would make the rate 0 and every
// division by the rate (or by n + 1 past 0xFFFFFFFF) trap, so n is taken as
// at most 59 and the rate is never below 1.
#pragma once

#include <algorithm>
#include <cstdint>

#include "guest.h"

namespace velra::game::water_slide {

constexpr uint32_t kSlideFrameIntervalWord = 0x82B85498;
constexpr uint32_t kSlideFrameIntervalMax = 59;

// The frame interval n, bounded to 0..59.
inline uint32_t slide_frame_interval(const uint8_t* base) {
  return std::min(guest::load_u32(base, kSlideFrameIntervalWord), kSlideFrameIntervalMax);
}

// Updates per second, 60 / (n + 1): 1..60.
inline uint32_t slide_update_rate(const uint8_t* base) {
  return 60u / (slide_frame_interval(base) + 1u);
}

}  // namespace velra::game::water_slide
