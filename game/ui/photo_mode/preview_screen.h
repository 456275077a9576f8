// The vacation preview screen's block (PreviewScreenBlock at 0x82E25B58) as
// its drawers use it, and the small pieces they share: sprite sizes from the
// 2D layer's sprite tables, the faded alpha byte, the filled rectangle item
// and the sprite item built in the block's first 40 bytes.
#pragma once

#include <cstdint>

#include "ppc/guest.h"
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace velra::game::photo_mode {

constexpr uint32_t kPreviewScreenBlock = 0x82E25B58;

// Fields of the block (byte offsets); +0 to +39 is the scratch sprite item.
constexpr uint32_t kPreviewOpacity = 80;     // f32 master opacity of the page
constexpr uint32_t kPanelFade = 84;          // f32, 0 to 1
constexpr uint32_t kItemStripScroll = 104;   // f32
constexpr uint32_t kChainStripScroll = 112;  // f32
constexpr uint32_t kCarouselScroll = 124;    // f32
constexpr uint32_t kPreviewTextures = 136;   // five 52-byte texture headers
constexpr uint32_t kPreviewFadeIns = 616;    // five f32, 0 to 1
constexpr uint32_t kPreviewSlotCount = 5;    // the block's preview slots

// Object model slots of the asset streaming manager (20-byte ModelSlot
// records: u16 requested id +2, u16 current id +4) and their count word.
constexpr uint32_t kObjectModelSlots = 0x83947740;
constexpr uint32_t kObjectModelSlotSize = 20;
constexpr uint32_t kObjectSlotCount = 0x833B8D98;

constexpr uint32_t kAlphaScale = 0x82289470;
constexpr uint32_t kPreviewZero = 0x823E9434;
constexpr uint32_t kPreviewOne = 0x82063DE0;

// The object slots a preview drawer may use: those below the count word, and
// never more than the block's five preview slots.
inline uint32_t preview_slots(const uint8_t* base) {
  const auto n = static_cast<int32_t>(guest::load_u32(base, kObjectSlotCount));
  if (n <= 0) return 0;
  return n > static_cast<int32_t>(kPreviewSlotCount) ? kPreviewSlotCount : static_cast<uint32_t>(n);
}

struct SpriteSize {
  int32_t width, height;
};
// x1 - x0 and y1 - y0 of a sprite's rectangle in its 2D resource slot's table.
inline SpriteSize sprite_size(const uint8_t* base, uint32_t reference) {
  const uint32_t table = guest::load_u32(base, drawing_2d::kSpriteBanks + 4 * (reference >> 16));
  const uint32_t at = table + 12 * (reference & 0xFFFF);
  const auto half = [&](uint32_t offset) {
    return static_cast<int32_t>(static_cast<int16_t>(guest::load_u16(base, at + offset)));
  };
  return {half(4) - half(0), half(6) - half(2)};
}

// The low 8 bits of a level converted toward zero.
inline uint32_t alpha_byte(float level) {
  return static_cast<uint32_t>(guest::to_s32(level)) & 0xFF;
}

// Fills the 28-byte filled rectangle item at `item` (black with `alpha`,
// layer 1, mode bits 0x20) and draws it.
inline void draw_black_rectangle(PPCContext& ctx, uint8_t* base, uint32_t item, float x, float y,
                                 float width, float height, uint32_t alpha) {
  guest::store_u16(base, item, 28);
  guest::store_u16(base, item + 2, 0x0105);
  guest::store_f32(base, item + 4, x);
  guest::store_f32(base, item + 8, y);
  guest::store_f32(base, item + 12, width);
  guest::store_f32(base, item + 16, height);
  guest::store_u8(base, item + 20, 1);
  guest::store_u8(base, item + 21, 0);
  guest::store_u8(base, item + 22, 0x20);
  guest::store_u8(base, item + 23, 0);
  guest::store_u32(base, item + 24, (alpha & 0xFF) << 24);
  ctx.r3 = item;
  ctx.r4 = 0x0105;
  ctx.r5 = 0;
  sub_824E0908(ctx, base);
}

// The strips' sprite item in the block's scratch item: unit scales, layer 1,
// the flags byte ORed with 0x0C (anchor and mode bytes as they are), white
// with `alpha`; submitted at once (a full draw list drops it).
inline void submit_strip_sprite(PPCContext& ctx, uint8_t* base, uint32_t item, uint32_t sprite,
                                float x, float y, float scale_x, uint32_t alpha) {
  auto& d = guest::at<drawing_2d::DisplayItem2D>(base, item);
  d.size = 40;
  d.header = 0x0101;
  d.frame = sprite;
  d.x = x;
  d.y = y;
  d.layer = 1;
  d.flags = static_cast<uint8_t>(d.flags | 0x0C);
  d.scale_x = scale_x;
  d.scale_y = guest::load_f32(base, kPreviewOne);
  d.second_texture = 0xFFFFFFFF;
  d.colour[0] = (alpha & 0xFF) << 24 | 0xFFFFFF;
  ctx.r3 = item;
  sub_824DF1C8(ctx, base);
}

}  // namespace velra::game::photo_mode
