// The scene element look-up that the place descriptors and the window pulse
// share, and the restart of a scene-timeline track slot.
#pragma once

#include <cstdint>

#include "velra_pch.h"

namespace velra::game::vacation {

// Stops track slot k of the scene-timeline player when it runs (the player
// shows no slot afterwards when it showed this one), then sets it up afresh
// and makes it the shown slot when none is. False when the slot still runs
// and could not be set up.
bool restart_scene_track(PPCContext& ctx, uint8_t* base, uint32_t k);

// The first word of the 8-byte element that an element code names: array
// (upper 16 bits) through the 2D resource table, element (lower 16 bits);
// 0 while that array is not registered.
uint32_t element_descriptor(const uint8_t* base, uint32_t code);

}  // namespace velra::game::vacation
