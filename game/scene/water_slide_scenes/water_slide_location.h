// What the water-slide location object's draw files share.
#pragma once

#include <cstdint>

namespace velra::game::location_scenes {

// The character event (event 4) is running.
bool water_slide_character_event(const uint8_t* base);

}  // namespace velra::game::location_scenes
