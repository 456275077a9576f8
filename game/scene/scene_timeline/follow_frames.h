// The follow frame and the character frames of a track slot: a rotation about
// Y by a facing, translated to a position.
#pragma once

#include <cstdint>

#include "velra_pch.h"

namespace velra::game::scene_timeline {

// Writes R(facing unit x n) x T((x, y, z), K1) to the 64 bytes at dest, with
// the rotation built in the 16-byte aligned scratch matrix at `scratch`.
void build_facing_frame(PPCContext& ctx, uint8_t* base, uint32_t scratch, int32_t n, float x,
                        float y, float z, uint32_t dest);

}  // namespace velra::game::scene_timeline
