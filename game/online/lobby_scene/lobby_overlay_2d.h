// What the lobby's 2D overlays over the characters share: the virtual screen
// they draw on, the width of a text and the screen point of a character.
#pragma once

#include <bit>
#include <cstdint>

#include "velra_pch.h"

namespace velra::game::online {

// Sets the 2D layer's virtual screen to w x h.
inline void overlay_virtual_screen(PPCContext& ctx, uint8_t* base, uint32_t w, uint32_t h) {
  ctx.r3 = w;
  ctx.r4 = h;
  sub_824E3FC8(ctx, base);
}

// Sets the virtual screen back to the display size.
inline void overlay_display_screen(PPCContext& ctx, uint8_t* base) {
  overlay_virtual_screen(ctx, base, guest::load_u32(base, 0x83DC8680),
                         guest::load_u32(base, 0x83DC8684));
}

// Width of the UTF-16 text at `text` at `scale`, measured with the text run
// at `run` (12 bytes of the caller's frame: font 0, options 1, 0, 1, 1): what
// the name tags, the balloons, the bubbles and the chat log measure.
inline float overlay_text_width(PPCContext& ctx, uint8_t* base, uint32_t run, uint32_t text,
                                float scale) {
  guest::store_u32(base, run, 0);
  guest::store_u32(base, run + 4, text);
  guest::store_u8(base, run + 8, 1);
  guest::store_u8(base, run + 9, 0);
  guest::store_u8(base, run + 10, 1);
  guest::store_u8(base, run + 11, 1);
  ctx.r3 = run;
  ctx.f1 = scale;
  sub_824E2410(ctx, base);
  return static_cast<float>(ctx.f1);
}

// Screen point of character i at `weight` between its two projected points,
// on the 720 x 480 overlay screen size the game's constants give.
inline void overlay_character_point(PPCContext& ctx, uint8_t* base, uint32_t i, float weight,
                                    float& x, float& y) {
  ctx.r3 = i;
  ctx.f1 = weight;
  ctx.f2 = guest::load_f32(base, 0x8228AD70);
  ctx.f3 = guest::load_f32(base, 0x822002C8);
  sub_8257B108(ctx, base);
  x = std::bit_cast<float>(static_cast<uint32_t>(ctx.r3 >> 32));
  y = std::bit_cast<float>(static_cast<uint32_t>(ctx.r3));
}

}  // namespace velra::game::online
