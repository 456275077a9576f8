// The scene-timeline player's camera tracks as the off-screen passes use
// them: whether a track is active, and one track's camera evaluated and
// published as transform slots 0 and 1.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::scene {

bool track_active(const uint8_t* base, uint32_t track);
void publish_track_camera(PPCContext& ctx, uint8_t* base, uint32_t track);

}  // namespace velra::game::scene
