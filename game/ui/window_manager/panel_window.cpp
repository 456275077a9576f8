// The panel window of the lobby's menus: a translucent backdrop, the inner
// plate, a title mark, a column of labelled row boxes and the bottom bar,
// followed by layout element 10 of the UI resources. Only 2D elements are
// emitted; the panel record is read, never written.
#include "ui/window_manager/lobby_menu_draw.h"
#include "velra_pch.h"

namespace velra::game::window_manager::lobby {

using guest::load_u32;
using guest::store_f32;
using guest::store_u16;
using guest::store_u32;
using guest::store_u8;

void submit_quad(PPCContext& ctx, uint8_t* base, uint32_t element, const Quad& quad) {
  guest::fill_guest(base, element, 0, 48);
  store_f32(base, element + 0x00, quad.x);
  store_f32(base, element + 0x04, quad.y);
  store_f32(base, element + 0x08, quad.w);
  store_f32(base, element + 0x0C, quad.h);
  store_u32(base, element + 0x10, quad.colour_a);
  store_u32(base, element + 0x14, quad.colour_b);
  store_u32(base, element + 0x18, 0);
  store_u8(base, element + 0x1C, 3);
  store_u8(base, element + 0x1D, 1);
  store_u8(base, element + 0x1E, quad.layer);
  store_u8(base, element + 0x1F, quad.alpha);
  store_u8(base, element + 0x20, 0xFF);
  store_u8(base, element + 0x21, 0);
  store_u8(base, element + 0x22, 0);
  ctx.r3 = element;
  ctx.r4 = 0;
  sub_824E48C0(ctx, base);
}

void submit_sprite(PPCContext& ctx, uint8_t* base, uint32_t element, const Sprite& sprite,
                   bool transformed) {
  guest::fill_guest(base, element, 0, 48);
  store_u16(base, element + 0, 40);
  store_u16(base, element + 2, 257);
  store_u32(base, element + 4, sprite.image);
  store_f32(base, element + 12, sprite.x);
  store_f32(base, element + 16, sprite.y);
  store_u8(base, element + 20, sprite.layer);
  store_u8(base, element + 21, sprite.byte21);
  store_u8(base, element + 22, 0);
  store_u8(base, element + 23, 0x0C);
  store_f32(base, element + 24, sprite.scale);
  store_f32(base, element + 28, sprite.scale);
  store_u32(base, element + 32, 0xFFFFFFFF);
  store_u32(base, element + 36, sprite.colour);
  ctx.r3 = element;
  ctx.r4 = 0;
  if (transformed) {
    sub_824DF1C8(ctx, base);
    return;
  }
  ctx.r5 = 16;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
}

void submit_text(PPCContext& ctx, uint8_t* base, uint32_t element, const TextElement& text) {
  guest::fill_guest(base, element, 0, 48);
  store_u16(base, element + 0, 36);
  store_u16(base, element + 2, 265);
  store_u32(base, element + 0x04, text.text);
  store_f32(base, element + 0x08, text.x);
  store_f32(base, element + 0x0C, text.y);
  store_u32(base, element + 0x10, text.colour);
  store_u8(base, element + 0x14, text.layer);
  store_u8(base, element + 0x15, text.style);
  store_u8(base, element + 0x16, 1);
  store_u8(base, element + 0x17, text.flags23);
  store_f32(base, element + 0x18, text.width);
  store_f32(base, element + 0x1C, text.scale);
  store_f32(base, element + 0x20, text.scale);
  ctx.r3 = element;
  ctx.r4 = text.r4;
  sub_824DF368(ctx, base);
}

void submit_swatch(PPCContext& ctx, uint8_t* base, uint32_t element, const Swatch& swatch) {
  guest::fill_guest(base, element, 0, 48);
  store_u16(base, element + 0, 28);
  store_u16(base, element + 2, 261);
  store_f32(base, element + 4, swatch.x);
  store_f32(base, element + 8, swatch.y);
  store_f32(base, element + 12, swatch.w);
  store_f32(base, element + 16, swatch.h);
  store_u8(base, element + 20, swatch.layer);
  store_u8(base, element + 21, 80);
  store_u8(base, element + 22, 32);
  store_u8(base, element + 23, 0);
  store_u32(base, element + 24, swatch.colour);
  ctx.r3 = element;
  ctx.r4 = 261;
  ctx.r5 = 0;
  sub_824E0908(ctx, base);
}

namespace {

Quad rect_quad(const uint8_t* base, uint32_t rect, uint32_t a, uint32_t b, uint8_t alpha) {
  return Quad{cf(base, rect), cf(base, rect + 4), cf(base, rect + 8), cf(base, rect + 12), a, b, 0,
              alpha};
}

}  // namespace

}  // namespace velra::game::window_manager::lobby

using namespace velra::game::window_manager::lobby;

// Panel window draw: r3 = UiPanelWindow, f1 = fade. Draws backdrop, plate,
// title mark, the row boxes (with the rows' localized texts unless the row kind
// is 7 or 8), the bottom bar and layout element 10.
PPC_FUNC_IMPL(__imp__sub_824CB4C0) {
  const uint32_t panel = r32(ctx.r3);
  const float fade = static_cast<float>(ctx.f1);
  const uint8_t alpha = byte_of(fade * cf(base, kByteScale));
  guest::Frame frame(ctx, base, 0xE0);
  const uint32_t element = frame.local(0x60);

  submit_quad(
      ctx, base, element,
      rect_quad(base, panel + kPanelBackdrop, 0xB4505050, load_u32(base, kBarColour), alpha));
  submit_quad(ctx, base, element,
              rect_quad(base, panel + kPanelPlate, 0xFFFFFFFF, 0xFFFFFFFF, alpha));

  // Title mark at the plate's top right.
  submit_sprite(ctx, base, element,
                Sprite{0x001200EB,
                       cf(base, panel + kPanelPlate) + cf(base, panel + kPanelPlate + 8) -
                           cf(base, 0x823EC98C),
                       cf(base, panel + kPanelPlate + 4) + cf(base, 0x822895F4), 3, 0,
                       cf(base, kFull), (uint32_t{alpha} << 24) | 0xFFFFFF});

  const int32_t rows = static_cast<int32_t>(load_u32(base, panel + kPanelRowCount));
  const uint32_t kind = load_u32(base, panel + kPanelRowKind);
  const float row_x = cf(base, panel + kPanelRowX), row_y = cf(base, panel + kPanelRowY);
  const float row_w = cf(base, panel + kPanelRowWidth), row_h = cf(base, panel + kPanelRowHeight);
  const float gap = cf(base, 0x821CE354);
  const uint32_t language = player_language(base);
  for (int32_t i = 0; i < rows; ++i) {
    const float y = guest::fma(static_cast<float>(i), row_h + gap, row_y);
    submit_quad(ctx, base, element, Quad{row_x, y, row_w, row_h, 0xB4505050, 0xFFFFFFFF, 0, alpha});
    if (kind == 7 || kind == 8) continue;
    const int32_t id = static_cast<int32_t>(load_u32(base, panel + kPanelRowIds + 4 * i));
    ctx.r3 = 0xFFFFFFFF;
    ctx.f1 = cf(base, kFull);
    ctx.f2 = fade;
    sub_824C48C8(ctx, base);
    const uint32_t colour = r32(ctx.r3);
    submit_text(
        ctx, base, element,
        TextElement{localized_text(base, id, language), row_x + row_w - cf(base, 0x821E277C),
                    guest::fma(row_h, cf(base, kHalf), y), colour, 144, 0, 0xB0,
                    row_w - cf(base, 0x823EBD9C), cf(base, 0x82064468), 0});
  }

  submit_quad(ctx, base, element,
              rect_quad(base, panel + kPanelBar, 0, load_u32(base, kBarColour), alpha));
  ctx.r3 = 10;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
}
