// Wrapper methods that hand one frame's work to a render item: the wrapper
// object holds the item's address in its word +8. Each method runs the
// item's optional callback, then the item's render routine, then its
// follow-up on the item's state. The four methods are rows of one table.
#pragma once

#include <cstdint>

#include "velra_pch.h"

namespace velra::game::render_item_wrappers {

enum class FollowUp {
  kNone,
  kToggle,  // while the item's word +8 is set, bit 0 of its word +28 flips
  kCycle,   // the item's word +8 steps to the next of the +24 index values
};

struct RenderItemWrapper {
  uint32_t address;          // the guest method
  uint32_t callback_offset;  // the item's callback word
  PPCFunc* render;           // the item's render routine
  FollowUp follow_up;
};

extern const RenderItemWrapper kRenderItemWrappers[4];

// One call of a wrapper method: r3 = the wrapper object, r4 = the argument;
// r3 = 0.
void run_render_item_wrapper(PPCContext& ctx, uint8_t* base, const RenderItemWrapper& wrapper);

}  // namespace velra::game::render_item_wrappers
