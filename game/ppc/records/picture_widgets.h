// The 36-byte picture widget records of the vacation screens and the 20-byte
// display records they are bound to. The vacation screens fill and place
// them; the screen manager's preview element keeps a widget's state while
// its picture asset loads and draws it through its display record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ppc/ppc_memory.h"

namespace velra::game::records {

using guest::be;

// Where a widget's picture is shown: the display data word for the picture
// set-up, the surface record it renders into (0 = none) with its size and
// pixel memory, and the display parameter.
struct PictureDisplayRecord {
  be<uint32_t> display_word;
  be<uint32_t> surface;  // 0 none
  be<uint16_t> width, height;
  be<uint32_t> pixels;
  be<uint16_t> parameter;
  uint8_t pad18[2];
};
static_assert(sizeof(PictureDisplayRecord) == 20);
static_assert(offsetof(PictureDisplayRecord, pixels) == 12);
static_assert(offsetof(PictureDisplayRecord, parameter) == 16);

// One picture widget.
struct AssetWidgetRecord {
  be<uint16_t> display_index;  // the picture display entry it shows in
  be<uint16_t> asset;          // picture asset id, 0xFFFF none
  uint8_t state;               // 0 inactive, 1 waiting for the picture, 2 ready
  uint8_t active;
  uint8_t variant;      // handed to the picture set-up
  uint8_t layer;        // draw layer of its queued draw
  be<uint32_t> colour;  // alpha, red, green, blue
  be<float> x, y, width, height;
  be<uint32_t> display;      // its PictureDisplayRecord
  be<uint32_t> fade_frames;  // frames drawn since its picture was found loaded
};
static_assert(sizeof(AssetWidgetRecord) == 36);
static_assert(offsetof(AssetWidgetRecord, colour) == 8 && offsetof(AssetWidgetRecord, x) == 12);
static_assert(offsetof(AssetWidgetRecord, display) == 28);

}  // namespace velra::game::records
