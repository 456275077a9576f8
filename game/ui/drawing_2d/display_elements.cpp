// Drawing of the text and sprite elements the UI drawers build on their stack.
#include "ui/drawing_2d/display_elements.h"

#include "velra_pch.h"

namespace velra::game::drawing_2d {

void draw_text_element(PPCContext& ctx, uint8_t* base, uint32_t element,
                       const TextElementFields& fields) {
  write_text_element(base, element, fields);
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824DF368(ctx, base);
}

void draw_sprite_element(PPCContext& ctx, uint8_t* base, uint32_t element,
                         const SpriteElementFields& fields) {
  write_sprite_element(base, element, fields);
  ctx.r3 = element;
  ctx.r4 = 0;
  ctx.r5 = 16;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
}

}  // namespace velra::game::drawing_2d
