// Steps shared by the routines that hand a draw object a transform and draw
// it at once: the object's matrix method, the immediate draw without factor
// and the closing head-only command of a chain.
#pragma once

#include <cstdint>

#include "core/engine/shader_state.h"
#include "guest.h"

namespace velra::game::animation_evaluators {

// Calls the object's method +32 with m by value from r4 on (its last
// doubleword in the caller's parameter area at +88) and the record number 0
// at parameter area +100. The caller's frame must be open.
void give_object_transform(PPCContext& ctx, uint8_t* base, uint32_t object, const engine::Mat4& m);

// Draw flags 2 and queue key 0, then the object's draw with the unit factor
// (so no factor command is added) and r5 = 0.
void draw_object_at_once(PPCContext& ctx, uint8_t* base, uint32_t object);

// Takes 8 bytes of the frame's scratch memory, makes them a head-only
// command and appends it at the end of the chain.
void append_plain_command(PPCContext& ctx, uint8_t* base, uint32_t chain);

}  // namespace velra::game::animation_evaluators
