// PropSceneF's moving elements: five oscillators that turn their elements
// back and forth about Z along a sine, and four swings that turn theirs by
// the signed square of a sine every frame.
#pragma once

#include <cstdint>

namespace velra::game::location_scenes {

// The start state: every oscillator's phase from its start phase, every
// swing's angle back to zero and its phase from its start phase.
void reset_prop_scene_f_motion(uint8_t* base);

}  // namespace velra::game::location_scenes
