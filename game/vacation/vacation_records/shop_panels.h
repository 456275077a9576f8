// The panels of the shop window beside its rows: the info panel (a frame
// with the selected item's name, its preview rectangle, a seen marker and a
// picture for some items), the cursor bar behind the selected row and the
// special-list panel whose last sprite follows the dialogue window's opening
// and closing. Each lives at a fixed address; builders run when the window
// opens, drawers every frame. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::vacation {

struct ShopInfoPanel {
  // +0 .. +35: the frame item drawn by the 2D layer's box draw.
  guest::be<float> x, y, width, height;  // +0
  guest::be<uint32_t> colour;            // +16
  guest::be<uint32_t> second_colour;     // +20
  guest::be<uint32_t> word24;            // +24
  uint8_t style;                         // +28
  uint8_t frame_bytes[6];                // +29 .. +34
  uint8_t pad35;
  uint8_t name[36];                     // +36 text element
  uint8_t seen_marker[40];              // +72 sprite element
  guest::be<uint32_t> picture_element;  // +112 the picture display element
  guest::be<float> slide;               // +116 set every frame by the window
  guest::be<float> word120;             // +120
  guest::be<float> word124;             // +124
};
static_assert(sizeof(ShopInfoPanel) == 128);
static_assert(offsetof(ShopInfoPanel, style) == 28 && offsetof(ShopInfoPanel, name) == 36);
static_assert(offsetof(ShopInfoPanel, seen_marker) == 72);
static_assert(offsetof(ShopInfoPanel, picture_element) == 112 &&
              offsetof(ShopInfoPanel, slide) == 116);

struct ShopCursorBar {
  uint8_t pieces[3][40];  // +0 whole bar (special list) or left cap, +40 middle, +80 right cap
  guest::be<float> x, y;  // +120
  uint8_t special;        // +128 special-list flag
  uint8_t pad129[3];
  guest::be<float> slide;    // +132
  guest::be<float> word136;  // +136
  guest::be<float> word140;  // +140
};
static_assert(sizeof(ShopCursorBar) == 144);
static_assert(offsetof(ShopCursorBar, x) == 120 && offsetof(ShopCursorBar, special) == 128);
static_assert(offsetof(ShopCursorBar, slide) == 132);

struct ShopSpecialPanel {
  uint8_t sprites[4][40];       // +0
  guest::be<uint32_t> counter;  // +160 frames of the dialogue window's animation
};
static_assert(sizeof(ShopSpecialPanel) == 164 && offsetof(ShopSpecialPanel, counter) == 160);

constexpr uint32_t kShopInfoPanel = 0x83974E78;
constexpr uint32_t kShopCursorBar = 0x83974DE8;
constexpr uint32_t kShopSpecialPanel = 0x83974D10;

}  // namespace velra::game::vacation
