// One engine for the lobby's stretchable 2D frames (the nine-piece panel and
// the framed box): a 3 x 3 grid of sprite parts of one sprite sheet whose
// corners keep their size while the edges and the centre stretch. A frame is
// drawn as one or more layers, each nine consecutive parts over the same grid.
#pragma once

#include <cstdint>

#include "ppc/guest.h"

namespace velra::game::online {

// Column and row origins, and the scales of the side cells ([0]: corners and
// the edges along them) and of the middle cells ([1]).
struct SpriteGrid {
  float x[3];
  float y[3];
  float column_scale[2];
  float row_scale[2];
};

// The bytes +20 to +23 of every part's DisplayItem2D (layer, anchor, kind,
// flags), cleared and composed for each part.
struct SpriteGridBytes {
  uint8_t layer, anchor, kind, flags;
};

// Submits the nine parts first_frame + 0 (top-left) to + 8 (bottom-right),
// row by row, through the 2D layer's item submit, using the 40-byte item at
// guest address `item`. A full draw list drops parts; nothing else happens.
void submit_sprite_grid(PPCContext& ctx, uint8_t* base, uint32_t item, const SpriteGrid& grid,
                        uint32_t first_frame, SpriteGridBytes bytes, uint32_t colour);

}  // namespace velra::game::online
