// Placement matrices of the poolside scene's transform draws.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::location_scenes {

// Character i's (0 or 1) current attach pose record, 0 for none.
uint32_t current_attach_pose(const uint8_t* base, uint32_t i);

constexpr uint32_t kRotateX = 0x82417988;
constexpr uint32_t kRotateY = 0x82417A58;
constexpr uint32_t kRotateZ = 0x82417B28;

// The rotation the axis builder at `builder` makes of angle a, built into the
// 64 bytes at scratch.
engine::Mat4 rotation(PPCContext& ctx, uint8_t* base, uint32_t builder, uint32_t scratch, float a);
// The identity with (x, y, z, 1) as its fourth row.
engine::Mat4 translation(float x, float y, float z);

// Rx(a) Ry(b) Rz(c) T(x, y, z), the rotations from the scene's axis builders
// (called through their guest addresses, each into the 64 bytes at scratch).
engine::Mat4 placed(PPCContext& ctx, uint8_t* base, uint32_t scratch, const float angles[3],
                    const float position[3]);

}  // namespace velra::game::location_scenes
