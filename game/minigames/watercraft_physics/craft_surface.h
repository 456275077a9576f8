// The surface a craft meets at a place: the water of its patch, or the
// ground where the ground lies above the water. The surface probe of every
// substep and the placement of a craft on the surface both ask it.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::watercraft {

// Surface height at (x, z) for the craft record `craft`; `scratch` is the
// caller's 32-byte frame block for the water query, which gets the caller's
// r3 and r4 as they stand.
float craft_surface_height(PPCContext& ctx, uint8_t* base, uint32_t craft, uint32_t scratch,
                           float x, float z);

}  // namespace velra::game::watercraft
