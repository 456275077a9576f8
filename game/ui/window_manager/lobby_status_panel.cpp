// The online lobby's status panel inside the bottom bar of the panel window: a
// formatted title with an icon, a second icon with two boxes, a heading over
// the list of entry texts, a caption row with three captions and an optional
// mode text, all from the lobby status record. The UI presentation block is
// saved before and restored after the drawing.
#include "ui/window_manager/lobby_menu_draw.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::window_manager::lobby;
using guest::fma;

constexpr uint32_t kTitleUnits = 256;  // the formatted title's stack buffer

// Calls fill this struct by position, so the order of its fields is part of every call. draw_text
// reorders them for TextElement, where the width comes after the colour and layer.
struct Text {
  uint32_t text;
  float x, y, width;
  uint32_t colour;
  uint8_t layer;
  uint32_t r4;
};

void draw_text(PPCContext& ctx, uint8_t* base, uint32_t element, const Text& t) {
  submit_text(ctx, base, element,
              TextElement{t.text, t.x, t.y, t.colour, t.layer, 3, 0xB8, t.width,
                          full_progress(base), t.r4});
}

// The routine takes the colour in r3 and the factor in f1 and leaves the address of the scaled
// colour in r3. Both registers are overwritten, so a caller must not keep live values there.
uint32_t scale_colour(PPCContext& ctx, uint8_t* base, uint32_t colour, float factor) {
  ctx.r3 = colour;
  ctx.f1 = factor;
  sub_824C48C8(ctx, base);
  return r32(ctx.r3);
}

}  // namespace

// Lobby status panel: f1 = fade (r3 and r4 are not read; the panel always
// shows the status record at 0x82E238E4 in the panel window 0x833BB258).
PPC_FUNC_IMPL(__imp__sub_824CEBE0) {
  // The fade has to be read first, because f1 is reused for arguments and results further down.
  const float fade = static_cast<float>(ctx.f1);
  const uint32_t rec = kStatusRecord;
  guest::Frame frame(ctx, base, 0x2E0);
  // The saved copy has the 0x30 bytes from 0x50 up to the element at 0x80, so kPresentationSize
  // must not exceed 48. The block at 0xB0 has 16 bytes, of which 12 are filled.
  const uint32_t saved = frame.local(0x50);
  const uint32_t element = frame.local(0x80);
  const uint32_t block = frame.local(0xB0);
  const uint32_t title = frame.local(0xC0);

  // The copy must be taken before the fade is written to +20, or the restore at the end would
  // leave this panel's fade behind.
  guest::copy_guest(base, saved, kPresentationBlock, kPresentationSize);
  sub_82460E68(ctx, base);
  store_f32(base, kPresentationBlock + 20, fade);

  ctx.r3 = kPanelWindow;
  ctx.f1 = fade;
  sub_824CB4C0(ctx, base);

  const UiRect& bar_rect = panel(base).bar;
  const float X = bar_rect.x, Y = bar_rect.y, Bw = bar_rect.width, Bh = bar_rect.height;
  const float c = cf(base, kHalf), k = cf(base, 0x821CE554), m = cf(base, 0x821CB16C);
  const float t = cf(base, 0x821E2778), s = cf(base, 0x821E277C);
  const float e = cf(base, 0x82063E7C), g = cf(base, 0x82194E68), r = cf(base, 0x822006C8);
  const float K1 = full_progress(base), K0 = rest_progress(base);
  const uint8_t a = static_cast<uint8_t>(fade_alpha(base, fade));
  const int32_t Hn = low16(guest::to_s32(Bh - e - cf(base, 0x822A77C4)));
  const int32_t Wc = low16(guest::to_s32(Bw * c));
  // Integer pitch of the entry rows: four rows share the height less 50. With Hn = 250, P is 50
  // and the rows take 200.
  const int32_t P = (Hn - 50) / 4;
  const int32_t q = Wc / 5;
  const uint32_t language = player_language(base);
  // White scaled once and shared by the title, the heading, the entries and two of the captions.
  const uint32_t T = scale_colour(ctx, base, 0xFFFFFFFF, K1);

  const float centre_x = fma(Bw, c, X);
  const float left_x = fma(Bw, k, X);
  const float inner_x = fma(Bw * k, m, X);
  const float icon_y = Y + static_cast<float>(Hn / 2) + e;
  const float caption_y = Y + static_cast<float>(Hn) + g;

  // The title must be formatted before it is drawn and measured, since both uses read this same
  // stack buffer. Its capacity goes along in r4.
  ctx.r3 = title;
  ctx.r4 = kTitleUnits;
  ctx.r5 = 0x823BCEBC;
  ctx.r6 = load_u32(base, 0x82E61418 + 4 * language);
  ctx.r7 = rec + 74;
  sub_829EE9B8(ctx, base);

  draw_text(
      ctx, base, element,
      {title, centre_x, Y + t, Bw - cf(base, 0x821CE020) - cf(base, 0x821E2840) - t, T, 80, 1});
  // This small record hands the title to the measuring call, which returns the width in f1. The
  // width is needed only to place the icon beside the centred title.
  store_u32(base, block, 0);
  store_u32(base, block + 4, title);
  store_u8(base, block + 8, 1);
  store_u8(base, block + 9, 1);
  store_u8(base, block + 10, 1);
  store_u8(base, block + 11, 0);
  ctx.r3 = block;
  ctx.f1 = K1;
  sub_824E2410(ctx, base);
  const float w = static_cast<float>(ctx.f1);

  // Bit 0 of the display flags changes the scale of the title icon only; the second icon stays at
  // K1.
  const float icon_scale = (load_u32(base, kDisplayFlags) & 1) != 0 ? cf(base, 0x821CD814) : K1;
  const uint32_t white = with_alpha(a, 0xFFFFFF);
  // The icon sits left of the title: centre_x less the factor c times the text width, less the gap
  // t. If c is 0.5 and w is 200, it lands 100 + t left of the centre.
  submit_sprite(ctx, base, element,
                Sprite{load_u32(base, 0x82200B98 + 4 * lds8(base, rec + 106)),
                       fma(-w, c, centre_x) - t, Y + t, 3, 144, icon_scale, white},
                true);
  submit_sprite(ctx, base, element,
                Sprite{load_u32(base, 0x82200DE8 + 4 * lds8(base, rec + 109)), left_x, icon_y, 3,
                       80, K1, white},
                true);
  const uint32_t bar = load_u32(base, kBarColour);
  submit_quad(ctx, base, element,
              Quad{left_x, icon_y, cf(base, 0x823EC9B0), cf(base, 0x823EBFC8), 0, bar, 80, a});
  submit_quad(ctx, base, element,
              Quad{inner_x, icon_y, static_cast<float>(Wc - 30), static_cast<float>(Hn - 10),
                   0xB4505050, bar, 80, a});
  draw_text(ctx, base, element,
            {load_u32(base, 0x82E61778 + 4 * language), inner_x, Y + g, static_cast<float>(Wc - 40),
             T, 80, 1});

  // A count of 0 draws no rows. P allows for four, so a fifth row would run into the 50 units kept
  // free below them.
  for (int32_t n = 0; n < lds8(base, rec + 108); ++n) {
    // The position is the middle of the row's slot. With P = 50 the rows lie at 25, 75, 125 and
    // 175 below Y + r, and the boxes of height 40 leave gaps of 10.
    const float y = Y + static_cast<float>(n * P + P / 2) + r;
    submit_quad(ctx, base, element,
                Quad{inner_x, y, static_cast<float>(Wc - 40), static_cast<float>(P - 10),
                     0xB4505050, bar, 80, a});
    // Entry texts are used in place: each has a 32-byte slot in the record, starting at +250.
    draw_text(ctx, base, element,
              {rec + 250 + 32 * static_cast<uint32_t>(n), inner_x, y, static_cast<float>(Wc - 40),
               T, 80, 1});
  }

  submit_quad(ctx, base, element,
              Quad{left_x, caption_y, static_cast<float>(Wc - 30), e, 0xB4505050, bar, 80, a});
  // The caption widths come from fifths of Wc. With Wc = 400, q is 80 and the three captions get
  // 130, 210 and 310.
  draw_text(ctx, base, element,
            {load_u32(base, 0x82E61484 + 4 * language), X + s, caption_y,
             static_cast<float>(2 * q - 30), T, 16, 1});
  // This caption takes two lookups, from the record's byte to a text id and from that to the
  // player's language. The other two captions read their language table directly.
  const int32_t caption_id =
      static_cast<int32_t>(load_u32(base, 0x82200CE0 + 4 * lds8(base, rec + 114)));
  draw_text(ctx, base, element,
            {localized_text(base, caption_id, language), centre_x - s, caption_y,
             static_cast<float>(3 * (q - 10)), scale_colour(ctx, base, 0xFFFFFF00, K1), 144, 1});
  submit_quad(ctx, base, element,
              Quad{inner_x, caption_y, static_cast<float>(Wc - 30), e, 0xB4505050, bar, 80, a});
  draw_text(ctx, base, element,
            {load_u32(base, 0x82E616A0 + 4 * language), X + static_cast<float>(Wc) + s, caption_y,
             static_cast<float>(4 * q - 10), T, 16, 1});

  const int32_t mode = lds8(base, rec + 116);
  // Modes 1 to 3 select table entries 0 to 2. Another mode gives 0, which skips the text just as
  // an empty table entry does.
  const uint32_t mode_text =
      mode >= 1 && mode <= 3 ? load_u32(base, 0x82200DDC + 4 * (mode - 1)) : 0;
  if (mode_text != 0) {
    // init_text takes whole-number coordinates, so the position loses its fraction here. The
    // stores below adjust the element it has set up and must follow it; the last one clears bit
    // 0x20 of +23 and keeps the other bits.
    init_text(ctx, base, element, mode_text, 0, low16(guest::to_s32(X + Bw - s)),
              low16(guest::to_s32(caption_y)), 3);
    store_f32(base, element + 24, K0);
    store_f32(base, element + 28, cf(base, 0x82200B94));
    store_f32(base, element + 32, K1);
    store_u32(base, element + 16, white);
    store_u8(base, element + 20, 144);
    store_u8(base, element + 23, static_cast<uint8_t>(load_u8(base, element + 23) & ~0x20));
    draw_item(ctx, base, element);
  }

  guest::copy_guest(base, kPresentationBlock, saved, kPresentationSize);
}
