// The framed panel of the vacation windows (inventory, shop): a box frame
// item followed by the panel's offset and its alpha level. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

struct FramePanel {
  guest::be<float> x, y;              // +0 frame position (x recomputed by the drawer)
  guest::be<float> width, height;     // +8 frame size values
  guest::be<uint32_t> colour;         // +16 first byte = alpha
  guest::be<uint32_t> second_colour;  // +20 first byte = alpha
  guest::be<uint32_t> word24;         // +24
  uint8_t style;                      // +28
  uint8_t byte29, byte30, byte31, byte32, byte33, byte34;
  uint8_t pad35;
  guest::be<float> offset_x, offset_y;  // +36 offset of the whole panel
  guest::be<float> alpha_level;         // +44 the screen's fade, written every frame
};
static_assert(sizeof(FramePanel) == 48);
static_assert(offsetof(FramePanel, style) == 28 && offsetof(FramePanel, offset_x) == 36);

// Layout sheet 25 of the vacation windows: the word holding its element
// pointer array, and the number text (element 43) the panels show.
constexpr uint32_t kVacationSheet = 0x82C089FC;
constexpr uint32_t kNumberElementWord = 172;   // element 43
constexpr uint32_t kNumberGroup = 0x00190043;  // element 67: the group around it

// The element pointer at `word` of the sheet's array, or 0 when the sheet is
// missing.
inline uint32_t vacation_sheet_element(const uint8_t* base, uint32_t word) {
  const uint32_t sheet = guest::load_u32(base, kVacationSheet);
  return sheet != 0 ? guest::load_u32(base, sheet + word) : 0;
}

}  // namespace velra::game::vacation
