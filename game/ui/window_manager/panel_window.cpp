// The panel window of the lobby's menus: a translucent backdrop, the inner
// plate, a title mark, a column of labelled row boxes and the bottom bar,
// followed by layout element 10 of the UI resources. Only 2D elements are
// emitted; the panel record is read, never written.
#include "ui/drawing_2d/display_elements.h"
#include "ui/window_manager/lobby_menu_draw.h"
#include "velra_pch.h"

namespace velra::game::window_manager::lobby {

namespace {

// Writes a rectangle's x, y, width and height as four floats from address on.
void store_rect(uint8_t* base, uint32_t address, float x, float y, float w, float h) {
  store_f32(base, address + 0, x);
  store_f32(base, address + 4, y);
  store_f32(base, address + 8, w);
  store_f32(base, address + 12, h);
}

// Clears the 48 bytes of a display element and writes its type and flags.
void begin_element(uint8_t* base, uint32_t element, uint16_t type, uint16_t flags) {
  // The clear has to come first: bytes the caller does not write afterwards must read as zero, and
  // the same stack block is often reused from one element to the next.
  guest::fill_guest(base, element, 0, 48);
  store_u16(base, element + 0, type);
  store_u16(base, element + 2, flags);
}

}  // namespace

void init_text(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t text, uint32_t nibble,
               int32_t x, int32_t y, uint8_t style) {
  ctx.r3 = element;
  ctx.r4 = text;
  ctx.r5 = nibble;
  // The coordinates are widened with their sign, so a position left of or above the origin stays
  // negative in the 64-bit register.
  ctx.r6 = guest::sign_extend(x);
  ctx.r7 = guest::sign_extend(y);
  ctx.r8 = style;
  ctx.r10 = 1;  // bit 0 of the element's +22 set
  sub_82432818(ctx, base);
}

void draw_item(PPCContext& ctx, uint8_t* base, uint32_t element, uint32_t r4) {
  ctx.r3 = element;
  ctx.r4 = r4;
  sub_824DF368(ctx, base);
}

// Unlike the swatch below, this record has no type and flags header: the rectangle starts at +0
// and the two colours follow at +0x10 and +0x14. Writing a header here would overwrite x.
void submit_quad(PPCContext& ctx, uint8_t* base, uint32_t element, const Quad& quad) {
  guest::fill_guest(base, element, 0, 48);
  store_rect(base, element, quad.x, quad.y, quad.w, quad.h);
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

// Both axes get the same scale. The flag picks the draw routine: the transformed one is given only
// r3 and r4, the plain one also takes 16 and 0 in r5 and r6.
void submit_sprite(PPCContext& ctx, uint8_t* base, uint32_t element, const Sprite& sprite,
                   bool transformed) {
  guest::fill_guest(base, element, 0, 48);
  velra::game::drawing_2d::write_sprite_element(base, element,
                                                {.image = sprite.image,
                                                 .x = sprite.x,
                                                 .y = sprite.y,
                                                 .layer = sprite.layer,
                                                 .anchor = sprite.byte21,
                                                 .scale_x = sprite.scale,
                                                 .scale_y = sprite.scale,
                                                 .colour = sprite.colour,
                                                 .store_byte22 = true});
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
  // The names cross over here: text.layer fills the writer's anchor and text.style its layer,
  // while the writer's own style is fixed at 1. Check this mapping before changing a caller's
  // values.
  velra::game::drawing_2d::write_text_element(base, element,
                                              {.text = text.text,
                                               .x = text.x,
                                               .y = text.y,
                                               .colour = text.colour,
                                               .anchor = text.layer,
                                               .layer = text.style,
                                               .style = 1,
                                               .flags = text.flags23,
                                               .width = text.width,
                                               .scale_x = text.scale,
                                               .scale_y = text.scale});
  draw_item(ctx, base, element, text.r4);
}

// The type and flags take bytes 0 to 3, so the rectangle is stored from +4 and ends at +19, right
// before the layer byte at +20. The flags value 261 is passed a second time in r4 and has to match
// the header.
void submit_swatch(PPCContext& ctx, uint8_t* base, uint32_t element, const Swatch& swatch) {
  begin_element(base, element, 28, 261);
  store_rect(base, element + 4, swatch.x, swatch.y, swatch.w, swatch.h);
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

Quad rect_quad(const UiRect& rect, uint32_t a, uint32_t b, uint8_t alpha) {
  return Quad{rect.x, rect.y, rect.width, rect.height, a, b, 0, alpha};
}

}  // namespace

}  // namespace velra::game::window_manager::lobby

using namespace velra::game::window_manager::lobby;

// Panel window draw: r3 = UiPanelWindow, f1 = fade. Draws backdrop, plate,
// title mark, the row boxes (with the rows' localized texts unless the row kind
// is 7 or 8), the bottom bar and layout element 10.
PPC_FUNC_IMPL(__imp__sub_824CB4C0) {
  // The record address and the fade are copied out of r3 and f1 before anything is drawn, because
  // the calls below load those registers with their own arguments.
  const uint32_t address = r32(ctx.r3);
  const UiPanelWindow& p = guest::at<UiPanelWindow>(base, address);
  const float fade = static_cast<float>(ctx.f1);
  const uint8_t alpha = static_cast<uint8_t>(fade_alpha(base, fade));
  const float full = full_progress(base);
  guest::Frame frame(ctx, base, 0xE0);
  // One 48-byte element serves all the quads, sprites and texts of the window. It spans 0x60 to
  // 0x90 of the 0xE0-byte frame, and each submit clears and refills it, so nothing may be kept in
  // it between two calls.
  const uint32_t element = frame.local(0x60);

  // The second colour comes from the same word as the bottom bar's, so changing that word
  // recolours both.
  submit_quad(ctx, base, element,
              rect_quad(p.backdrop, 0xB4505050, load_u32(base, kBarColour), alpha));
  submit_quad(ctx, base, element, rect_quad(p.plate, 0xFFFFFFFF, 0xFFFFFFFF, alpha));

  // Title mark at the plate's top right.
  submit_sprite(ctx, base, element,
                Sprite{0x001200EB, p.plate.x + p.plate.width - cf(base, 0x823EC98C),
                       p.plate.y + cf(base, 0x822895F4), 3, 0, full, with_alpha(alpha, 0xFFFFFF)});

  // The count is signed, so zero or a negative value draws no rows; the bottom bar and layout
  // element 10 still follow.
  const int32_t rows = p.row_count;
  const uint32_t kind = p.row_kind;
  const float row_x = p.row_x, row_y = p.row_y;
  const float row_w = p.row_width, row_h = p.row_height;
  const float gap = cf(base, 0x821CE354);
  const uint32_t language = player_language(base);
  for (int32_t i = 0; i < rows; ++i) {
    // Each top is computed from the index rather than by adding up, so rounding errors do not
    // build up. With row_y 100, a height of 30 and a gap of 2, row 3 starts at 3 * 32 + 100 = 196.
    const float y = guest::fma(static_cast<float>(i), row_h + gap, row_y);
    submit_quad(ctx, base, element, Quad{row_x, y, row_w, row_h, 0xB4505050, 0xFFFFFFFF, 0, alpha});
    // These kinds keep their boxes but leave before the id lookup, so no row id or text is needed
    // for them.
    if (kind == 7 || kind == 8) continue;
    const int32_t id = panel_row_id(base, address, i);
    // Quads take the fade as an alpha byte, but the text colour is made from white by this
    // routine, which gets the fade in f2. Its answer must be read from r3 before the next submit
    // overwrites it.
    ctx.r3 = 0xFFFFFFFF;
    ctx.f1 = full;
    ctx.f2 = fade;
    sub_824C48C8(ctx, base);
    const uint32_t colour = r32(ctx.r3);
    // The text is placed from the row's right edge less an inset, at y plus the height times
    // kHalf: with a factor of 0.5, a row at 196 of height 30 gives 211. The width is the row's own
    // less a second inset, so it follows the row's size.
    submit_text(
        ctx, base, element,
        TextElement{localized_text(base, id, language), row_x + row_w - cf(base, 0x821E277C),
                    guest::fma(row_h, cf(base, kHalf), y), colour, 144, 0, 0xB0,
                    row_w - cf(base, 0x823EBD9C), cf(base, 0x82064468), 0});
  }

  submit_quad(ctx, base, element, rect_quad(p.bar, 0, load_u32(base, kBarColour), alpha));
  ctx.r3 = 10;
  ctx.r4 = 0;
  sub_824E40C0(ctx, base);
}
