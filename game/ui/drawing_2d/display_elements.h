// Writers of the display elements the UI drawers build on their stack before
// handing them to the 2D item draw: the 36-byte text element (kind 36, flags
// 0x109) and the 40-byte sprite element (kind 40, flags 0x101). Each writer
// stores the fields in the element's order; the options reproduce the extra
// zero stores some drawers make.
#pragma once

#include <cstdint>

#include "guest.h"

namespace velra::game::drawing_2d {

struct TextElementFields {
  uint32_t text = 0;
  float x = 0, y = 0;
  uint32_t colour = 0;
  uint8_t anchor = 0;  // +20
  uint8_t layer = 0;   // +21
  uint8_t style = 0;   // +22
  uint8_t flags = 0;   // +23
  float width = 0;     // width limit
  float scale_x = 0, scale_y = 0;
  bool clear_word20 = false;  // store a zero word at +20 before its bytes
};

inline void write_text_element(uint8_t* base, uint32_t element, const TextElementFields& f) {
  guest::store_u16(base, element + 0, 36);
  guest::store_u16(base, element + 2, 0x109);
  guest::store_u32(base, element + 4, f.text);
  guest::store_f32(base, element + 8, f.x);
  guest::store_f32(base, element + 12, f.y);
  guest::store_u32(base, element + 16, f.colour);
  if (f.clear_word20) guest::store_u32(base, element + 20, 0);
  guest::store_u8(base, element + 20, f.anchor);
  guest::store_u8(base, element + 21, f.layer);
  guest::store_u8(base, element + 22, f.style);
  guest::store_u8(base, element + 23, f.flags);
  guest::store_f32(base, element + 24, f.width);
  guest::store_f32(base, element + 28, f.scale_x);
  guest::store_f32(base, element + 32, f.scale_y);
}

// Byte +23 is always 0x0C and word +32 always 0xFFFFFFFF.
struct SpriteElementFields {
  uint32_t image = 0;
  float x = 0, y = 0;
  uint8_t layer = 0;   // +20
  uint8_t anchor = 0;  // +21
  float scale_x = 0, scale_y = 0;
  uint32_t colour = 0;
  bool clear_word8 = false;   // store a zero word at +8
  bool clear_word20 = false;  // store a zero word at +20 before its bytes
  bool store_byte22 = false;  // store a zero byte at +22
};

inline void write_sprite_element(uint8_t* base, uint32_t element, const SpriteElementFields& f) {
  guest::store_u16(base, element + 0, 40);
  guest::store_u16(base, element + 2, 0x101);
  guest::store_u32(base, element + 4, f.image);
  if (f.clear_word8) guest::store_u32(base, element + 8, 0);
  guest::store_f32(base, element + 12, f.x);
  guest::store_f32(base, element + 16, f.y);
  if (f.clear_word20) guest::store_u32(base, element + 20, 0);
  guest::store_u8(base, element + 20, f.layer);
  guest::store_u8(base, element + 21, f.anchor);
  if (f.store_byte22) guest::store_u8(base, element + 22, 0);
  guest::store_u8(base, element + 23, 0x0C);
  guest::store_f32(base, element + 24, f.scale_x);
  guest::store_f32(base, element + 28, f.scale_y);
  guest::store_u32(base, element + 32, 0xFFFFFFFF);
  guest::store_u32(base, element + 36, f.colour);
}

// Writes the text element and draws it through the 2D item draw (r4 = 0).
void draw_text_element(PPCContext& ctx, uint8_t* base, uint32_t element,
                       const TextElementFields& fields);

// Writes the sprite element and draws it as a display element through the 2D
// item draw (r4 = 0, r5 = 16, r6 = 0).
void draw_sprite_element(PPCContext& ctx, uint8_t* base, uint32_t element,
                         const SpriteElementFields& fields);

}  // namespace velra::game::drawing_2d
