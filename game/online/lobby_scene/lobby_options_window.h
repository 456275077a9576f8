// What the lobby options window shares with its tests: the value step of the
// packed option byte.
#pragma once

#include <cstdint>

namespace velra::game::online {

// The option byte after a step of `step` on field 0 (option A, bits 5-7) or
// field 1 (option B, bits 2-4): the value goes around 0..6 (a saved value
// above 6 comes back into range with its first step, and stays without a
// step); the other bits are kept. Any other field leaves the byte.
uint8_t step_lobby_option(uint8_t byte, uint32_t field, int32_t step);

}  // namespace velra::game::online
