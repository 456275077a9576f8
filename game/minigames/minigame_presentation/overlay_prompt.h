// The prompt box and prompt line at the foot of the screen that the card
// table overlay and the minigames' dialogue window draw alike: the 2D box
// behind the line and the line's text element.
#pragma once

#include <cstddef>
#include <cstdint>

#include "guest.h"

namespace velra::game::minigame_presentation {

using guest::be;

// The box description handed to the 2D layer's box preparation.
struct BoxGeometry2D {
  be<float> x;          // +0
  be<float> y;          // +4
  be<float> width;      // +8
  be<float> height;     // +12
  be<float> depth;      // +16
  be<uint32_t> colour;  // +20
  be<uint32_t> word24;  // +24
  uint8_t bytes[7];     // +28..+34
};
static_assert(offsetof(BoxGeometry2D, colour) == 20);
static_assert(offsetof(BoxGeometry2D, bytes) == 28);
static_assert(sizeof(BoxGeometry2D) == 35);

// Fills the box at `record` (guest stack), counts one frame in the word at
// `frame_counter` and prepares the box.
void draw_prompt_box(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t frame_counter);

// Draws `text` as the prompt line through a text element at `element`
// (guest stack).
void draw_prompt_line(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t text);

}  // namespace velra::game::minigame_presentation
