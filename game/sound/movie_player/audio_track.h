// The arithmetic of the movie's audio clock, on host values.
#pragma once

#include <cstdint>

namespace velra::game::movie_player {

// A performance-counter reading in microseconds: whole seconds and the rest
// scaled apart so that the product does not overflow; 0 for a frequency of 0.
int64_t counter_microseconds(int64_t counter, int64_t frequency);

// The audio position `now` microseconds into a run from the anchor at the
// rate: anchor + rate x elapsed / 1,000,000, truncated, as a 32-bit word.
uint32_t playing_position(uint32_t anchor_position, int64_t anchor_time, int32_t rate, int64_t now);

}  // namespace velra::game::movie_player
