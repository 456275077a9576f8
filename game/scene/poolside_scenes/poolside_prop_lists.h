// The draw command lists the poolside scene builds for single props.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::location_scenes::poolside {

// Prop `index` of the object in draw mode 2 (draw word 0) with its draw
// command in the fresh list at `list`; returns the prop.
uint32_t open_pass_list(PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t index,
                        uint32_t list);
// A node of `count` words from the frame's scratch memory appended to the
// list; a failed allocation appends 0.
void append_scratch_node(PPCContext& ctx, uint8_t* base, uint32_t list, const uint32_t* words,
                         uint32_t count);
// Queues the prop's model draw with the list.
void queue_list(PPCContext& ctx, uint8_t* base, uint32_t prop, uint32_t list);

}  // namespace velra::game::location_scenes::poolside
