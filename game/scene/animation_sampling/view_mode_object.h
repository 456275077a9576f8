// The view-mode object: one scene object whose placement and draw state follow
// the view mode, with the two 17-slot draw-state tables its draw hands on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::animation_sampling {

struct DrawStateSlot {
  guest::be<uint32_t> word0, word4;  // copied unchanged
  guest::be<uint32_t> resource;      // element of the packed data block, or 0
  guest::be<float> factor;           // scaled by the view mode's factor in the copy
};
static_assert(sizeof(DrawStateSlot) == 16);

struct ViewModeParams {
  guest::be<float> point[4];  // V: the placement point before its turn
  guest::be<float> scale;     // s
  guest::be<float> factor;    // scale of the draw-state factors
  uint8_t pad18[8];
};
static_assert(sizeof(ViewModeParams) == 32);
static_assert(offsetof(ViewModeParams, factor) == 20);

constexpr uint32_t kDrawStateSlots = 17;
constexpr uint32_t kBaseDrawStates = 0x82B83A00;      // resources resolved into it
constexpr uint32_t kDrawStateElements = 0x82B83638;   // element number of each slot
constexpr uint32_t kViewModeDrawStates = 0x834BD390;  // the base table, factors scaled
constexpr uint32_t kViewModeParams = 0x82E2D970;      // one record per view mode 0 to 3

// The view-mode object: scene object record 2600 bytes into the block whose
// address is this word.
constexpr uint32_t kViewModeObjectBlock = 0x839850C8;
constexpr uint32_t kViewModeObjectOffset = 2600;

inline uint32_t view_mode_object(const uint8_t* base) {
  return guest::load_u32(base, kViewModeObjectBlock) + kViewModeObjectOffset;
}

}  // namespace velra::game::animation_sampling
