// The engine's facing matrix as a host function, for loops that build one per
// item without going through the guest routine's registers and memory.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"

namespace velra::game::engine {

// The matrix of an object at `position` facing `target`, bit for bit what the
// guest routine at 0x82742AF8 stores.
Mat4 facing_matrix(const uint8_t* base, const Vec4& target, const Vec4& position);

}  // namespace velra::game::engine
