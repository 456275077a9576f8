// Scalable box frames: the style set-up that measures the seven styles from
// their first frames, and the piece drawers that lay a box out as nine pieces
// (corners, edges, middle) or as a three-piece strip (caps and middle), each
// piece an ordinary display item submitted to the UI draw list.
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kBoxStyles = 0x82E25268;  // seven 56-byte records
constexpr uint32_t kBoxStyleCount = 7;
constexpr uint32_t kSpriteBanks = 0x82C04090;
constexpr uint32_t kBorderFactor = 0x821CE4A4;
constexpr uint32_t kSingleRowKind = 3;

// BoxFrameLayout fields.
constexpr uint32_t kWide = 8, kTall = 12, kFactorA = 16, kFactorB = 20;
constexpr uint32_t kCornerW = 24, kCornerH = 28, kMiddleW = 32, kMiddleH = 36;
constexpr uint32_t kCornerScaleX = 40, kCornerScaleY = 44, kMiddleScaleX = 48, kMiddleScaleY = 52;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The 12-byte frame record a frame reference names.
uint32_t frame_record(const uint8_t* base, uint32_t reference) {
  return guest::load_u32(base, kSpriteBanks + 4 * (reference >> 16)) + 12 * (reference & 0xFFFF);
}
float frame_width(const uint8_t* base, uint32_t frame) {
  return static_cast<float>(static_cast<int16_t>(guest::load_u16(base, frame + 4)) -
                            static_cast<int16_t>(guest::load_u16(base, frame)));
}
float frame_height(const uint8_t* base, uint32_t frame) {
  return static_cast<float>(static_cast<int16_t>(guest::load_u16(base, frame + 6)) -
                            static_cast<int16_t>(guest::load_u16(base, frame + 2)));
}

// The piece item every piece drawer starts from.
void set_up_piece(uint8_t* base, uint32_t piece, uint8_t layer) {
  guest::fill_guest(base, piece, 0, 40);
  guest::store_u16(base, piece, 40);
  guest::store_u16(base, piece + 2, 0x0101);
  guest::store_u8(base, piece + 20, layer);
  guest::store_u8(base, piece + 23, 0x0C);
  guest::store_u32(base, piece + 32, 0xFFFFFFFF);
  guest::store_u32(base, piece + 36, 0xFFFFFFFF);
}

struct PieceDraw {
  uint32_t part, piece, box, layout;
};

void draw_piece(PPCContext& ctx, uint8_t* base, const PieceDraw& d, uint32_t group, float x,
                float y, float scale_x, float scale_y) {
  guest::store_f32(base, d.piece + 12, x);
  guest::store_f32(base, d.piece + 16, y);
  guest::store_f32(base, d.piece + 24, scale_x);
  guest::store_f32(base, d.piece + 28, scale_y);
  ctx.r3 = d.part;
  ctx.r4 = d.piece;
  ctx.r5 = d.box;
  ctx.r6 = group;
  ctx.f1 = f32(base, d.layout + kFactorA);
  ctx.f2 = f32(base, d.layout + kFactorB);
  sub_824E54C8(ctx, base);
}

}  // namespace

// Style set-up: every style's corner size from the first frame of its list,
// its middle size from the first frame of the middle group (entry 4n of a
// nine-piece list, entry n of a single row) and the minimum box size.
PPC_FUNC_IMPL(__imp__sub_824E4680) {
  const float k = f32(base, kBorderFactor);
  for (uint32_t s = 0; s < kBoxStyleCount; ++s) {
    const uint32_t style = kBoxStyles + 56 * s;
    const uint32_t list = guest::load_u32(base, style + 4);
    const uint32_t n = guest::load_u32(base, style + 8);
    const bool single_row = guest::load_u32(base, style) == kSingleRowKind;
    const uint32_t corner = frame_record(base, guest::load_u32(base, list));
    const float cw = frame_width(base, corner), ch = frame_height(base, corner);
    guest::store_f32(base, style + 24, cw);
    guest::store_f32(base, style + 28, ch);
    const float inner_w = cw - f32(base, style + 16);
    const float inner_h = ch - f32(base, style + 20);
    guest::store_f32(base, style + 32, inner_w);
    guest::store_f32(base, style + 36, inner_h);
    guest::store_f32(base, style + 48, inner_w * k);
    guest::store_f32(base, style + 52, single_row ? inner_h : inner_h * k);
    const uint32_t middle =
        frame_record(base, guest::load_u32(base, list + 4 * (single_row ? n : 4 * n)));
    guest::store_f32(base, style + 40, frame_width(base, middle));
    guest::store_f32(base, style + 44, frame_height(base, middle));
  }
}

// Nine pieces of one part: r3 = part, r4 = box rectangle {centre x, centre y,
// width, height}, r5 = layer, r6 = BoxFrameItem, r7 = BoxFrameStyle, r8 =
// BoxFrameLayout. Corners always; the edges and the middle only where the box
// is at least the style's minimum width or height.
PPC_FUNC_IMPL(__imp__sub_824E4E18) {
  const uint32_t part = r32(ctx.r3), rect = r32(ctx.r4);
  const auto layer = static_cast<uint8_t>(ctx.r5);
  const uint32_t box = r32(ctx.r6), style = r32(ctx.r7), layout = r32(ctx.r8);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t piece = frame.local(0x50);
  set_up_piece(base, piece, layer);
  const PieceDraw d{part, piece, box, layout};

  const float h = f32(base, kCentringFactor);
  const float left = f32(base, rect) - f32(base, rect + 8) * h;
  const float top = f32(base, rect + 4) - f32(base, rect + 12) * h;
  const bool wide = guest::load_u32(base, layout + kWide) != 0;
  const bool tall = guest::load_u32(base, layout + kTall) != 0;
  const float cw = f32(base, layout + kCornerW), ch = f32(base, layout + kCornerH);
  const float mw = f32(base, layout + kMiddleW), mh = f32(base, layout + kMiddleH);
  const float csx = f32(base, layout + kCornerScaleX), csy = f32(base, layout + kCornerScaleY);
  const float msx = f32(base, layout + kMiddleScaleX), msy = f32(base, layout + kMiddleScaleY);
  const uint32_t step = 4 * guest::load_u32(base, style + 8);
  uint32_t group = guest::load_u32(base, style + 4);

  const float row_y[3] = {top, top + ch, top + ch + mh};
  const float row_scale[3] = {csy, msy, csy};
  for (int row = 0; row < 3; ++row) {
    const bool row_drawn = row != 1 || tall;
    const bool middle = wide && row_drawn;
    for (int column = 0; column < 3; ++column) {
      if (row_drawn) {
        if (column == 0) draw_piece(ctx, base, d, group, left, row_y[row], csx, row_scale[row]);
        if (column == 1 && middle)
          draw_piece(ctx, base, d, group, left + cw, row_y[row], msx, row_scale[row]);
        if (column == 2)
          draw_piece(ctx, base, d, group, middle ? left + cw + mw : left + cw, row_y[row], csx,
                     row_scale[row]);
      }
      group += step;
    }
  }
}

// Three-piece strip of one part (arguments as the nine pieces): left cap,
// middle (only when the box is at least the minimum width), right cap.
PPC_FUNC_IMPL(__imp__sub_824E52F8) {
  const uint32_t part = r32(ctx.r3), rect = r32(ctx.r4);
  const auto layer = static_cast<uint8_t>(ctx.r5);
  const uint32_t box = r32(ctx.r6), style = r32(ctx.r7), layout = r32(ctx.r8);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t piece = frame.local(0x50);
  set_up_piece(base, piece, layer);
  const PieceDraw d{part, piece, box, layout};

  const float h = f32(base, kCentringFactor);
  const float left = f32(base, rect) - f32(base, rect + 8) * h;
  const float top = f32(base, rect + 4) - f32(base, rect + 12) * h;
  const float csx = f32(base, layout + kCornerScaleX);
  const float msx = f32(base, layout + kMiddleScaleX), msy = f32(base, layout + kMiddleScaleY);
  const uint32_t step = 4 * guest::load_u32(base, style + 8);
  uint32_t group = guest::load_u32(base, style + 4);

  draw_piece(ctx, base, d, group, left, top, csx, msy);
  group += step;
  float x = left + f32(base, layout + kCornerW);
  if (guest::load_u32(base, layout + kWide) != 0) {
    draw_piece(ctx, base, d, group, x, top, msx, msy);
    x += f32(base, layout + kMiddleW);
  }
  group += step;
  draw_piece(ctx, base, d, group, x, top, csx, msy);
}

// Piece colouring: r3 = part, r4 = piece item, r5 = BoxFrameItem, r6 = the
// piece's group of frame references, f1 / f2 = colour and alpha factors.
// Styles 0 to 2 draw part 0 as a dark translucent shadow, part 1 as the body
// (item kind 10) and part 2 as a white translucent overlay; other styles use
// the box colour for every part. The piece is submitted unless hidden.
PPC_FUNC_IMPL(__imp__sub_824E54C8) {
  const uint32_t part = r32(ctx.r3), piece = r32(ctx.r4), box = r32(ctx.r5);
  const uint32_t group = r32(ctx.r6);
  const auto a = static_cast<float>(ctx.f1), b = static_cast<float>(ctx.f2);
  guest::store_u32(base, piece + 4, guest::load_u32(base, group + 4 * part));

  guest::Frame frame(ctx, base, 0x60);
  const uint32_t colour = frame.local(0x50);
  uint32_t chosen = guest::load_u32(base, box + 16);
  if (guest::load_u32(base, box + 24) < 3) {
    const uint8_t kind_byte = guest::load_u8(base, piece + 22) & 0x0F;
    if (part == 0) {
      chosen = 0x60000000;
      guest::store_u8(base, piece + 22, kind_byte);
    } else if (part == 1) {
      guest::store_u8(base, piece + 22, static_cast<uint8_t>(kind_byte | 0xA0));
    } else {
      chosen = 0x60FFFFFF;
      guest::store_u8(base, piece + 22, kind_byte);
    }
  }
  guest::store_u32(base, colour, chosen);
  ctx.r3 = colour;
  ctx.f1 = a;
  ctx.f2 = b;
  sub_824C7460(ctx, base);
  guest::store_u32(base, piece + 36, r32(ctx.r3));

  if ((guest::load_u8(base, piece + 23) & 0x10) != 0) return;
  ctx.r3 = piece;
  ctx.r4 = 0;
  ctx.r5 = 16;
  ctx.r6 = 0;
  sub_824DF090(ctx, base);
}
