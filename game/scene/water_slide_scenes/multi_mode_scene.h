// MultiModeScene: the location scene of the table game.
#pragma once

#include <cstdint>

namespace velra::game::location_scenes {

// The address of the resource record at offset o of the scene's packed
// resource header; 0 when the scene has no resource (+40 = 0).
uint32_t multi_mode_resource(const uint8_t* base, uint32_t object, uint32_t o);

}  // namespace velra::game::location_scenes
