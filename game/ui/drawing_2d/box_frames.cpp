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

// The arguments of a part drawer (r3 part, r4 box rectangle, r5 layer, r6
// BoxFrameItem, r7 BoxFrameStyle, r8 BoxFrameLayout), read before its frame.
struct PartArgs {
  uint32_t part, rect, box, style, layout;
  uint8_t layer;
};

PartArgs part_args(const PPCContext& ctx) {
  return {r32(ctx.r3), r32(ctx.r4), r32(ctx.r6),
          r32(ctx.r7), r32(ctx.r8), static_cast<uint8_t>(ctx.r5)};
}

// What both part drawers start from: the piece item set up on the layer, the
// box's top-left corner, and the style's first frame group with its step.
struct PartStart {
  PieceDraw d;
  float left, top;
  uint32_t step, group;
};

PartStart start_part(uint8_t* base, const PartArgs& a, uint32_t piece) {
  set_up_piece(base, piece, a.layer);
  const float h = f32(base, kCentringFactor);
  return {{a.part, piece, a.box, a.layout},
          f32(base, a.rect) - f32(base, a.rect + 8) * h,
          f32(base, a.rect + 4) - f32(base, a.rect + 12) * h,
          4 * guest::load_u32(base, a.style + 8),
          guest::load_u32(base, a.style + 4)};
}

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
  const PartArgs args = part_args(ctx);
  guest::Frame frame(ctx, base, 0xA0);
  const PartStart start = start_part(base, args, frame.local(0x50));
  const PieceDraw& d = start.d;
  const float left = start.left, top = start.top;
  const uint32_t layout = args.layout, step = start.step;
  uint32_t group = start.group;
  const bool wide = guest::load_u32(base, layout + kWide) != 0;
  const bool tall = guest::load_u32(base, layout + kTall) != 0;
  const float cw = f32(base, layout + kCornerW), ch = f32(base, layout + kCornerH);
  const float mw = f32(base, layout + kMiddleW), mh = f32(base, layout + kMiddleH);
  const float csx = f32(base, layout + kCornerScaleX), csy = f32(base, layout + kCornerScaleY);
  const float msx = f32(base, layout + kMiddleScaleX), msy = f32(base, layout + kMiddleScaleY);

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
  const PartArgs args = part_args(ctx);
  guest::Frame frame(ctx, base, 0xA0);
  const PartStart start = start_part(base, args, frame.local(0x50));
  const PieceDraw& d = start.d;
  const float left = start.left, top = start.top;
  const uint32_t layout = args.layout, step = start.step;
  uint32_t group = start.group;
  const float csx = f32(base, layout + kCornerScaleX);
  const float msx = f32(base, layout + kMiddleScaleX), msy = f32(base, layout + kMiddleScaleY);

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

namespace {

constexpr uint32_t kPieceTemplate = 0x83DC9374;
constexpr uint32_t kPanelTemplate = 0x83DC9350;
constexpr uint32_t kTemplateColourScale = 0x82289470;
constexpr uint32_t kShadowWideLimit = 0x821CE540, kShadowWideShare = 0x821CB0B4;
constexpr uint32_t kShadowTallLimit = 0x82063E7C, kShadowTallShare = 0x82E72078;
constexpr uint32_t kShadowFixed = 0x823EB870;  // a double
constexpr uint32_t kShadowFactorX = 0x821CE610, kShadowFactorY = 0x821CE354;

// BoxFrameItem fields.
constexpr uint32_t kBoxColour = 16, kBoxStyle = 24, kBoxLayer = 28, kBoxAnchor = 30;
constexpr uint32_t kBoxFactorA = 31, kBoxFactorB = 32, kBoxVariant = 34;

uint8_t low_byte_of(float value) { return static_cast<uint8_t>(guest::to_s32(value)); }

// The two template records other code copies its pieces from.
void write_templates(uint8_t* base, uint8_t layer, float a, float b) {
  const uint32_t zero = guest::load_u32(base, kZeroValue);
  const uint32_t unit = guest::load_u32(base, kUnitValue);
  guest::store_u16(base, kPieceTemplate, 40);
  guest::store_u16(base, kPieceTemplate + 2, 0x0101);
  guest::store_u32(base, kPieceTemplate + 4, 0);
  guest::store_u32(base, kPieceTemplate + 12, zero);
  guest::store_u32(base, kPieceTemplate + 16, zero);
  guest::store_u32(base, kPieceTemplate + 20, static_cast<uint32_t>(layer) << 24 | 0x0C);
  guest::store_u32(base, kPieceTemplate + 24, unit);
  guest::store_u32(base, kPieceTemplate + 28, unit);
  guest::store_u32(base, kPieceTemplate + 32, 0xFFFFFFFF);
  guest::store_u32(base, kPieceTemplate + 36, 0xFFFFFFFF);

  const float d = f32(base, kTemplateColourScale);
  const uint32_t grey = low_byte_of(d * b);
  const uint32_t colour =
      static_cast<uint32_t>(low_byte_of(d * a)) << 24 | grey << 16 | grey << 8 | grey;
  guest::store_u32(base, kPanelTemplate, 0);
  guest::store_u32(base, kPanelTemplate + 4, zero);
  guest::store_u32(base, kPanelTemplate + 8, zero);
  guest::store_u32(base, kPanelTemplate + 20, colour);
  guest::store_u8(base, kPanelTemplate + 24, layer);
  guest::store_u8(base, kPanelTemplate + 25, 0);
  guest::store_u8(base, kPanelTemplate + 26, 1);
  guest::store_u32(base, kPanelTemplate + 28, unit);
  guest::store_u32(base, kPanelTemplate + 32, unit);
}

struct BoxPart {
  uint32_t rect, layer, box, style, layout;
};

void draw_part(PPCContext& ctx, uint8_t* base, const BoxPart& p, uint32_t part, bool nine) {
  ctx.r3 = part;
  ctx.r4 = p.rect;
  ctx.r5 = p.layer;
  ctx.r6 = p.box;
  ctx.r7 = p.style;
  ctx.r8 = p.layout;
  if (nine)
    sub_824E4E18(ctx, base);
  else
    sub_824E52F8(ctx, base);
}

}  // namespace

// Box drawing: r3 = BoxFrameItem, r4 = non-zero to place the box through the
// presentation block. Fits the style's corners, edges and middle to the box
// (shrinking the corners when the box is below the style's minimum) and draws
// it as nine pieces (styles 0 and 3), as a shadowed strip with body and
// overlay (styles 1 and 2) or as one strip (styles 4 to 6). Every box of
// some area writes the two template records, whatever its style.
PPC_FUNC_IMPL(__imp__sub_824E48C0) {
  const uint32_t box = r32(ctx.r3);
  const bool presented = r32(ctx.r4) != 0;
  const float zero = f32(base, kZeroValue);
  if (f32(base, box + 8) * f32(base, box + 12) == zero) return;

  const uint32_t entry_style = guest::load_u32(base, box + kBoxStyle);
  uint32_t style_number = entry_style;
  if (guest::load_u8(base, box + kBoxVariant) != 0) {
    if (style_number == 1) style_number = 2;
    if (style_number == 5) style_number = 6;
    guest::store_u32(base, box + kBoxStyle, style_number);
  }
  const uint32_t style = kBoxStyles + 56 * style_number;

  const float c1 = f32(base, kByteFactor);
  float a = c1 * static_cast<float>(guest::load_u8(base, box + kBoxFactorA));
  float b = c1 * static_cast<float>(guest::load_u8(base, box + kBoxFactorB));

  guest::Frame frame(ctx, base, 0xC0);
  const uint32_t rect = frame.local(0x50);
  const uint32_t layout = frame.local(0x60);
  const uint32_t centre = frame.local(0xA0);
  guest::copy_guest(base, rect, box, 16);
  uint8_t layer = guest::load_u8(base, box + kBoxLayer);
  if (presented) {
    const UiPresentationBlock& block = layout_frame(base);
    guest::store_f32(base, rect, f32(base, rect) + block.x);
    guest::store_f32(base, rect + 4, f32(base, rect + 4) + block.y);
    guest::store_f32(base, rect + 8, f32(base, rect + 8) * block.scale_x);
    guest::store_f32(base, rect + 12, f32(base, rect + 12) * block.scale_y);
    layer = static_cast<uint8_t>(block.layer + layer);
    b *= block.colour_factor;
    a *= block.alpha_factor;
  }
  const uint8_t anchor = guest::load_u8(base, box + kBoxAnchor);
  ctx.r3 = rect;
  ctx.r4 = rect + 4;
  ctx.r5 = anchor;
  sub_824DCED8(ctx, base);
  ctx.r3 = rect;
  ctx.r4 = anchor;
  sub_824DCE58(ctx, base);

  write_templates(base, guest::load_u8(base, box + kBoxLayer), a, b);

  const float half = f32(base, kCentringFactor);
  const float k = f32(base, kBorderFactor);
  const float x = f32(base, rect), y = f32(base, rect + 4);
  const float width = f32(base, rect + 8), height = f32(base, rect + 12);
  const float cx = guest::fma(width, half, x), cy = guest::fma(height, half, y);
  const bool single_row = guest::load_u32(base, style) == kSingleRowKind;
  const float extra_w = f32(base, style + 16), extra_h = f32(base, style + 20);
  const float style_cw = f32(base, style + 24), style_ch = f32(base, style + 28);

  float cw, mw, fitted_w;
  uint32_t wide;
  if (width < f32(base, style + 48)) {
    const float kx = width / f32(base, style + 48);
    wide = 0;
    cw = kx * style_cw;
    mw = zero;
    fitted_w = guest::fma(extra_w * kx, k, width);
  } else {
    wide = 1;
    fitted_w = guest::fma(extra_w, k, width);
    cw = single_row ? (height / style_ch) * style_cw : style_cw;
    mw = guest::fma(-cw, k, fitted_w);
  }
  float ch, mh, fitted_h;
  uint32_t tall;
  if (height < f32(base, style + 52)) {
    const float ky = height / f32(base, style + 52);
    tall = 0;
    ch = ky * style_ch;
    mh = zero;
    fitted_h = guest::fma(extra_h * ky, k, height);
  } else {
    tall = 1;
    fitted_h = guest::fma(extra_h, k, height);
    ch = style_ch;
    mh = guest::fma(-ch, k, fitted_h);
  }
  if (single_row) mh = fitted_h;

  guest::store_u32(base, layout + kWide, wide);
  guest::store_u32(base, layout + kTall, tall);
  guest::store_f32(base, layout + kFactorA, a);
  guest::store_f32(base, layout + kFactorB, b);
  guest::store_f32(base, layout + kCornerW, cw);
  guest::store_f32(base, layout + kCornerH, ch);
  guest::store_f32(base, layout + kMiddleW, mw);
  guest::store_f32(base, layout + kMiddleH, mh);
  guest::store_f32(base, layout + kCornerScaleX, cw / style_cw);
  guest::store_f32(base, layout + kCornerScaleY, ch / style_ch);
  guest::store_f32(base, layout + kMiddleScaleX, mw / f32(base, style + 40));
  guest::store_f32(base, layout + kMiddleScaleY, mh / f32(base, style + 44));
  guest::store_f32(base, centre, cx);
  guest::store_f32(base, centre + 4, cy);
  guest::store_f32(base, centre + 8, fitted_w);
  guest::store_f32(base, centre + 12, fitted_h);

  const BoxPart part{centre, layer, box, style, layout};
  switch (style_number) {
    case 0:
    case 3:
      draw_part(ctx, base, part, 0, true);
      draw_part(ctx, base, part, 1, true);
      break;
    case 1:
    case 2: {
      const auto fixed = static_cast<float>(guest::load_f64(base, kShadowFixed));
      const float sx = fitted_w - f32(base, kShadowWideLimit) >= 0
                           ? fixed
                           : f32(base, kShadowWideShare) * fitted_w;
      const float sy = fitted_h - f32(base, kShadowTallLimit) >= 0
                           ? fixed
                           : f32(base, kShadowTallShare) * fitted_h;
      guest::store_f32(base, centre, cx + f32(base, kShadowFactorX) * sx);
      guest::store_f32(base, centre + 4, cy + f32(base, kShadowFactorY) * sy);
      draw_part(ctx, base, part, 0, false);
      guest::store_f32(base, centre, cx);
      guest::store_f32(base, centre + 4, cy);
      draw_part(ctx, base, part, 1, false);
      draw_part(ctx, base, part, 2, false);
      break;
    }
    case 4:
    case 5:
    case 6: draw_part(ctx, base, part, 0, false); break;
    default: break;
  }
  guest::store_u32(base, box + kBoxStyle, entry_style);
}
