// The sprite item the photo-mode and vacation panel drawers build and submit
// one sprite at a time: a 40-byte sprite DisplayItem filled in place and
// handed to the 2D layer's presentation submitter.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {

// Sprite id: sheet in the upper half, frame index in the lower half.
constexpr uint32_t sprite_id(uint32_t sheet, uint32_t frame) { return sheet << 16 | frame; }

struct OverlaySprite {
  uint32_t sprite;
  float x, y;
  uint8_t layer;
  float scale_x, scale_y;
  uint32_t colour;
};

// Opaque white colour word with alpha byte `alpha` on top.
constexpr uint32_t alpha_colour(uint32_t alpha) { return (alpha & 0xFF) << 24 | 0xFFFFFF; }

// Fills the item at `item` (its word +20 cleared before the layer byte and
// the visible flags 0x0C are set) and submits it through the presentation
// block; the result is not used.
inline void submit_overlay_sprite(PPCContext& ctx, uint8_t* base, uint32_t item,
                                  const OverlaySprite& s) {
  auto& d = guest::at<drawing_2d::DisplayItem2D>(base, item);
  d.size = 40;
  d.header = 257;
  d.frame = s.sprite;
  d.x = s.x;
  d.y = s.y;
  guest::store_u32(base, item + 20, 0);
  d.layer = s.layer;
  d.flags = 0x0C;
  d.scale_x = s.scale_x;
  d.scale_y = s.scale_y;
  d.second_texture = 0xFFFFFFFF;
  d.colour[0] = s.colour;
  ctx.r3 = item;
  sub_824DF1C8(ctx, base);
}

}  // namespace velra::game::photo_mode
