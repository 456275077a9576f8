// The one-line texts the casino tables hand to the game's text lines: one
// request layout, of which a line names its key, text, frames, width
// constant, text slot and first byte.
#pragma once

#include <cstdint>

#include "ppc/ppc_context.h"

namespace velra::game::casino_games {

constexpr uint32_t kTextLineWideScale = 0x82200B40;
constexpr uint32_t kTextLineNarrowScale = 0x821CE85C;

struct TextLine {
  uint32_t key;     // request +16
  uint32_t text;    // request +36
  uint16_t frames;  // request +20
  uint32_t width;   // constant for request +28
  uint32_t slot;    // text slot
  uint8_t byte8;    // request +8
};

// Fills the 40-byte request on the guest stack and starts it in its slot.
void show_text_line(PPCContext& ctx, uint8_t* base, const TextLine& line);

}  // namespace velra::game::casino_games
