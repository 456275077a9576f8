// The lobby's balloon and pop-up frames: the plain frame placed at an anchor
// (balloon style 0 and the session-name panel), the three balloon styles with
// a pointer tail, the pop-up panel of the flow steps, and the tail step they
// share. Each driver fills a LobbyFrameLayout on its own stack, calls one
// frame drawer and then places its tail from the point it was given.
#include <cmath>

#include "online/lobby_scene/lobby_frames.h"
#include "velra_pch.h"

namespace velra::game::online {

using guest::r32;

namespace {

float f32(const uint8_t* base, uint32_t a) { return guest::load_f32(base, a); }
double f64(const uint8_t* base, uint32_t a) { return guest::load_f64(base, a); }
float single(double v) { return static_cast<float>(v); }

// A value when it is above 0 or NaN, else the fallback.
double positive_or(float v, double fallback) { return v > 0.0f || std::isnan(v) ? v : fallback; }

// A limited value: the fallback when v - limit is below 0 or NaN, else v.
double at_least(double v, float limit, double fallback) {
  const float d = single(v - limit);
  return d < 0.0f || std::isnan(d) ? fallback : v;
}

// A driver's stack frame and the place of its layout in it.
constexpr uint32_t kDriverFrame = 0x100, kLayoutLocal = 0x60;

float clamp_to(float v, float low, float high) {
  if (v < low) v = low;
  if (v > high) v = high;
  return v;
}

}  // namespace

TailPiece place_frame_tail(uint8_t* base, uint32_t layout, const FrameTail& t) {
  const LobbyFrameLayout& l = guest::at<LobbyFrameLayout>(base, layout);
  const float z = f32(base, kFrameZero), k = f32(base, kFrameHalf);
  const float left = l.col[0], top = l.row[0];
  const float cx = guest::fma(k, t.width, left), cy = guest::fma(k, t.height, top);
  const float dx = t.px - cx, dy = t.py - cy;
  uint32_t index = dy > z ? 2 : 0;
  if (!(dx > z)) index |= 1;
  uint32_t lean;
  float turn;
  const bool side =
      static_cast<float>(t.height * std::fabs(dx)) > static_cast<float>(t.width * std::fabs(dy));
  if (side) {
    index |= 4;
    lean = 2;
    turn = dy * static_cast<float>(t.qy - t.py);
  } else {
    lean = 1;
    turn = dx * static_cast<float>(t.qx - t.px);
  }
  if (turn > z) index ^= lean;

  TailPiece p{};
  p.index = index;
  p.sprite = guest::load_u32(base, t.table + 36 + 4 * index);
  const float tw = f32(base, t.table + 144 + 8 * index);
  const float th = f32(base, t.table + 148 + 8 * index);
  // An inset from an edge: after rounding, or fused onto the edge.
  const auto inward = [&](float edge, const float(&inset)[2], float sign) {
    if (t.fused_insets) return guest::fma(sign * inset[0], inset[1], edge);
    return edge + sign * static_cast<float>(inset[0] * inset[1]);
  };
  uint8_t h, v;
  if ((index & 4) == 0) {
    p.scale_x = t.edge_scale[0], p.scale_y = t.edge_scale[1];
    const float a = l.col[1], b = l.col[2];
    const float span = b - a;
    if (!(span > static_cast<float>(tw * p.scale_x))) {
      p.x = guest::fma(k, span, a);
      h = 0x40;
    } else {
      p.x = clamp_to(t.px, a, b);
      h = (index & 1) ? 0x80 : 0x00;
    }
    if (index & 2) {
      p.y = inward(top, t.inset_y, 1.0f);
      v = 0x20;
    } else {
      p.y = inward(static_cast<float>(top + t.height), t.inset_y, -1.0f);
      v = 0x00;
    }
  } else {
    p.scale_x = t.side_scale[0], p.scale_y = t.side_scale[1];
    const float a = l.row[1], b = l.row[2];
    const float span = b - a;
    if (!(span > static_cast<float>(th * p.scale_y))) {
      p.y = guest::fma(k, span, a);
      v = 0x10;
    } else {
      p.y = clamp_to(t.py, a, b);
      v = (index & 2) ? 0x00 : 0x20;
    }
    if (index & 1) {
      p.x = inward(static_cast<float>(left + t.width), t.inset_x, -1.0f);
      h = 0x00;
    } else {
      p.x = inward(left, t.inset_x, 1.0f);
      h = 0x80;
    }
  }
  p.anchor = h | v;
  return p;
}

void draw_frame_tail(PPCContext& ctx, uint8_t* base, uint32_t layout, const FrameTail& tail) {
  const TailPiece p = place_frame_tail(base, layout, tail);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t built = frame.local(0x50), copy = frame.local(0x30);
  auto& placement = guest::at<FramePiecePlacement>(base, built);
  placement.x = p.x;
  placement.y = p.y;
  placement.scale_x = p.scale_x;
  placement.scale_y = p.scale_y;
  placement.sprite = p.sprite;
  placement.reserved = 0;
  placement.anchor = p.anchor;
  guest::copy_guest(base, copy, built, sizeof(FramePiecePlacement));
  ctx.r3 = layout;
  ctx.r4 = copy;
  sub_82582C68(ctx, base);
}

namespace {

// The constants of one tiled balloon style.
struct TiledBalloon {
  uint32_t pad_w, pad_h;        // W' = W + PW, H' = H + PH
  uint32_t offset_x, offset_y;  // left = x - (OX + K W), top = y - (H + OY)
  uint32_t gain_x, less_x;      // a = AX (W' - MX)
  uint32_t gain_y, less_y;      // b = AY (H' - MY)
  uint32_t tile_x, base_x;      // sX = W' / (nX TX + CX)
  uint32_t tile_y, base_y;      // sY = H' / (nY TY + CY)
  uint32_t lead_x, lead_y;      // +20 = sX LX + left, +40 = sY LY + top
  uint32_t inset_x, inset_y;    // tail insets sX EX, sY EY
  uint32_t tails;               // tail table
  void (*drawer)(PPCContext&, uint8_t*);
};
constexpr uint32_t kTileCountGain = 0x82E71AB4;  // N

const TiledBalloon kBalloonStyle1{0x82194840, 0x821CE688, 0x823EC340,  0x821CE424, 0x823EC33C,
                                  0x823EC348, 0x823EC338, 0x823EC344,  0x821E2C4C, 0x823EC334,
                                  0x82200DFC, 0x823EC330, 0x821E2C48,  0x821E2C4C, 0x821E2CE0,
                                  0x821E2CE4, 0x821E2C00, sub_82583FB8};
const TiledBalloon kBalloonStyle2{0x823EC32C, 0x823EC32C, 0x823EC324,  0x823EC324, 0x823EC320,
                                  0x821E2D34, 0x823EC31C, 0x823EC328,  0x821E2D50, 0x823EBD54,
                                  0x821E2D54, 0x823EC088, 0x82200DFC,  0x821E2D34, 0x821E2DCC,
                                  0x821E2DCC, 0x821E2CE8, sub_825848C0};

// Stack argument slots of the balloon styles: the colour word is the low
// word of one slot, the layer the low byte of the slot before it.
constexpr uint32_t kTiledColourSlot = 14;  // caller r1+132, layer r1+127
constexpr uint32_t kPlainColourSlot = 13;  // caller r1+124, layer r1+119

uint32_t colour_arg(const PPCContext& ctx, const uint8_t* base, uint32_t slot) {
  return guest::stack_arg<uint32_t>(ctx, base, slot);
}
uint8_t layer_arg(const PPCContext& ctx, const uint8_t* base, uint32_t colour_slot) {
  return static_cast<uint8_t>(guest::stack_arg<uint32_t>(ctx, base, colour_slot - 1));
}

void put_colour(LobbyFrameLayout& l, uint32_t colour) {
  l.colour[0] = static_cast<uint8_t>(colour >> 24);
  l.colour[1] = static_cast<uint8_t>(colour >> 16);
  l.colour[2] = static_cast<uint8_t>(colour >> 8);
  l.colour[3] = static_cast<uint8_t>(colour);
}

// floor(v * N + K) through the guest C runtime, v a float or the low double.
double tile_count(PPCContext& ctx, uint8_t* base, double v, bool low, float n, float k) {
  ctx.f1 =
      low ? single(guest::fma(v, double{n}, double{k})) : guest::fma(static_cast<float>(v), n, k);
  sub_829EE5B0(ctx, base);
  return ctx.f1;
}

void draw_tiled_balloon(PPCContext& ctx, uint8_t* base, const TiledBalloon& s) {
  const float x = single(ctx.f1), y = single(ctx.f2);
  const float px = single(ctx.f3), py = single(ctx.f4), qx = single(ctx.f5), qy = single(ctx.f6);
  const float w = single(ctx.f9), h = single(ctx.f10);
  const uint32_t colour = colour_arg(ctx, base, kTiledColourSlot);
  const uint8_t layer = layer_arg(ctx, base, kTiledColourSlot);
  const float z = f32(base, kFrameZero);
  if (w == z || h == z) return;
  const float k = f32(base, kFrameHalf), u = f32(base, kFrameUnit);
  const double d0 = f64(base, kFrameLow), d1 = f64(base, kFrameHigh);
  const float w2 = w + f32(base, s.pad_w), h2 = h + f32(base, s.pad_h);
  const float a = f32(base, s.gain_x) * static_cast<float>(w2 - f32(base, s.less_x));
  const float b = f32(base, s.gain_y) * static_cast<float>(h2 - f32(base, s.less_y));
  const float n = f32(base, kTileCountGain);
  const double a2 = positive_or(a, d0), b2 = positive_or(b, d0);
  const double nx_d = tile_count(ctx, base, a2, !(a > 0.0f || std::isnan(a)), n, k);
  const double ny_d = tile_count(ctx, base, b2, !(b > 0.0f || std::isnan(b)), n, k);
  const float nx = single(nx_d), ny = single(ny_d);
  const float tx = f32(base, s.tile_x), ty = f32(base, s.tile_y);
  const float sx = w2 / guest::fma(nx, tx, f32(base, s.base_x));
  const float sy = h2 / guest::fma(ny, ty, f32(base, s.base_y));
  const float left = x - static_cast<float>(f32(base, s.offset_x) + static_cast<float>(k * w));
  const float top = y - static_cast<float>(h + f32(base, s.offset_y));

  guest::Frame frame(ctx, base, kDriverFrame);
  const uint32_t layout = frame.local(kLayoutLocal);
  auto& l = guest::at<LobbyFrameLayout>(base, layout);
  l.mid_scale_x = sx;
  l.corner_scale_x = sx;
  l.mid_scale_y = sy;
  l.corner_scale_y = sy;
  l.col[0] = left;
  const float c1 = guest::fma(sx, f32(base, s.lead_x), left);
  l.col[1] = c1;
  l.col[2] = guest::fma(static_cast<float>(nx * sx), tx, c1);
  l.row[0] = top;
  const float r1 = guest::fma(sy, f32(base, s.lead_y), top);
  l.row[1] = r1;
  l.row[2] = guest::fma(static_cast<float>(ny * sy), ty, r1);
  put_colour(l, colour);
  l.alpha_factor = u;
  l.colour_factor = u;
  l.layer = layer;
  l.anchor_bits = 0;
  l.tiles_x = guest::to_s32(nx_d);
  l.tiles_y = guest::to_s32(ny_d);
  ctx.r3 = layout;
  s.drawer(ctx, base);

  FrameTail tail{};
  tail.px = px, tail.py = py, tail.qx = qx, tail.qy = qy;
  tail.width = w2, tail.height = h2;
  tail.inset_x[0] = sx, tail.inset_x[1] = f32(base, s.inset_x);
  tail.inset_y[0] = sy, tail.inset_y[1] = f32(base, s.inset_y);
  tail.edge_scale[0] = single(d1), tail.edge_scale[1] = u;
  tail.side_scale[0] = u, tail.side_scale[1] = single(d1);
  tail.table = s.tails;
  draw_frame_tail(ctx, base, layout, tail);
}

// The stretched nine-piece frame of style 3 and the pop-up: each column and
// row starts where the one before it ends, its scale times CC further on.
struct NinePiece {
  float mid_x, corner_x, mid_y, corner_y, left, top, step;
  uint32_t colour;
  float alpha, colour_factor;
  uint8_t layer;
};

void draw_nine_piece(PPCContext& ctx, uint8_t* base, uint32_t layout, const NinePiece& n) {
  auto& l = guest::at<LobbyFrameLayout>(base, layout);
  l.mid_scale_x = n.mid_x;
  l.corner_scale_x = n.corner_x;
  l.mid_scale_y = n.mid_y;
  l.corner_scale_y = n.corner_y;
  l.col[0] = n.left;
  const float c1 = guest::fma(n.corner_x, n.step, n.left);
  l.col[1] = c1;
  l.col[2] = guest::fma(n.mid_x, n.step, c1);
  l.row[0] = n.top;
  const float r1 = guest::fma(n.corner_y, n.step, n.top);
  l.row[1] = r1;
  l.row[2] = guest::fma(n.mid_y, n.step, r1);
  put_colour(l, n.colour);
  l.alpha_factor = n.alpha;
  l.colour_factor = n.colour_factor;
  l.layer = n.layer;
  l.anchor_bits = 0;
  ctx.r3 = layout;
  sub_825837A0(ctx, base);
}

// Constants of the stretched balloon (style 3) and the pop-up panel.
constexpr uint32_t kColumnStep = 0x821E2840;     // CC
constexpr uint32_t kCornerPerUnit = 0x823EC120;  // CR
constexpr uint32_t kMiddleGain = 0x82E71FE4;     // N2
constexpr uint32_t kMiddleLess = 0x82200B4C;     // M2
constexpr uint32_t kTailLeast = 0x82200B40;      // M3
constexpr uint32_t kTailLow = 0x823EB9A0;        // D9 (f64)
constexpr uint32_t kPopupWidth = 0x823EC140;     // CB
constexpr uint32_t kPopupInset = 0x821CE4A4;     // CP
constexpr uint32_t kStyle3Tails = 0x821E2DD0, kPopupTails = 0x821E2B28;

}  // namespace

}  // namespace velra::game::online

using namespace velra::game::online;

// The plain balloon frame at an anchor: f1, f2 = the anchor point, f3, f4 =
// width and height, f5, f6 = scales, f7 = alpha factor, f8 = colour factor,
// r9 = anchor byte (high nibble: which point of the frame sits at the anchor,
// bits 2-3 horizontal and 0-1 vertical, 0 near, 1 centre, 2 far; low nibble:
// screen placement bits of every piece), r10 = layer, colour word in the
// first stack argument word. Draws the five-column frame; a zero height
// scale, width or height draws nothing. An anchor code without a case is
// taken as code 0.
PPC_FUNC_IMPL(__imp__sub_82583350) {
  const float x = single(ctx.f1), y = single(ctx.f2), w = single(ctx.f3), h = single(ctx.f4);
  const float sx = single(ctx.f5), sy = single(ctx.f6);
  const float alpha = single(ctx.f7), colour_factor = single(ctx.f8);
  const uint32_t anchor = r32(ctx.r9) & 0xFF;
  const auto layer = static_cast<uint8_t>(ctx.r10);
  const uint32_t colour = guest::stack_arg<uint32_t>(ctx, base, 8);
  const float z = f32(base, kFrameZero);
  if (sy == z || w == z || h == z) return;
  const float k = f32(base, kFrameHalf);
  const double d0 = f64(base, kFrameLow);
  const float inner_w = w - f32(base, 0x823EC378), inner_h = h - f32(base, 0x823EC374);
  const double fill_w = positive_or(inner_w, d0), fill_h = positive_or(inner_h, d0);

  const uint32_t code = anchor >> 4, across = (code >> 2) & 3, down = code & 3;
  float dx = z, dy = z;
  if (across != 3 && down != 3) {
    const float ws = w * sx, hs = h * sy;
    if (across == 1) dx = k * ws;
    if (across == 2) dx = ws;
    if (down == 1) dy = k * hs;
    if (down == 2) dy = hs;
  }
  const float left = x - dx, top = y - dy;
  const float half = k * single(fill_w * sx);
  const float mid_y = k * single(fill_h * sy);

  guest::Frame frame(ctx, base, 0xB0);
  const uint32_t layout = frame.local(0x50);
  auto& l = guest::at<LobbyFrameLayout>(base, layout);
  l.col[0] = left;
  l.row[0] = top;
  l.corner_scale_x = sx;
  l.corner_scale_y = sy;
  const float c3 = guest::fma(sx, f32(base, 0x821E2AA8), left);
  l.col[3] = c3;
  const float c1 = c3 + half;
  l.col[1] = c1;
  const float c4 = guest::fma(sx, f32(base, kColumnStep), c1);
  l.col[4] = c4;
  l.col[2] = c4 + half;
  const float r1 = guest::fma(sy, f32(base, 0x823BD024), top);
  l.row[1] = r1;
  l.mid_scale_y = mid_y;
  l.row[2] = r1 + mid_y;
  l.mid_scale_x = f32(base, 0x823EC370) * half;
  put_colour(l, colour);
  l.alpha_factor = alpha;
  l.colour_factor = colour_factor;
  l.layer = layer;
  l.anchor_bits = static_cast<uint8_t>(anchor & 0x0F);
  ctx.r3 = layout;
  sub_82582E08(ctx, base);
}

// Balloon style 1: f1, f2 = reference point, f3, f4 = P, f5, f6 = Q, f9, f10
// = content width and height; colour word at the caller's r1+132, layer byte
// at r1+127. A tiled frame sized to whole tiles around the content, then the
// tail toward P.
PPC_FUNC_IMPL(__imp__sub_82584450) { draw_tiled_balloon(ctx, base, kBalloonStyle1); }

// Balloon style 2: as style 1 with its own tiles and constants.
PPC_FUNC_IMPL(__imp__sub_82584D50) { draw_tiled_balloon(ctx, base, kBalloonStyle2); }

// Balloon style 3: f1, f2 = reference point, f3, f4 = P, f5, f6 = Q, f8, f9
// = content width and height; colour word at the caller's r1+124, layer byte
// at r1+119. A stretched nine-piece frame whose corners shrink with small
// content, then the tail toward P.
PPC_FUNC_IMPL(__imp__sub_825851B0) {
  const float x = single(ctx.f1), y = single(ctx.f2);
  const float px = single(ctx.f3), py = single(ctx.f4), qx = single(ctx.f5), qy = single(ctx.f6);
  const float w = single(ctx.f8), h = single(ctx.f9);
  const uint32_t colour = colour_arg(ctx, base, kPlainColourSlot);
  const uint8_t layer = layer_arg(ctx, base, kPlainColourSlot);
  const float z = f32(base, kFrameZero);
  if (w == z || h == z) return;
  const float k = f32(base, kFrameHalf), u = f32(base, kFrameUnit);
  const double d0 = f64(base, kFrameLow), d1 = f64(base, kFrameHigh);
  const float cr = f32(base, kCornerPerUnit), cc = f32(base, kColumnStep);
  const float cx = cr * w, cy = cr * h;
  // A corner scale above U (or NaN) is held at D1.
  const auto corner = [&](float c) {
    const float d = u - c;
    return d < 0.0f || std::isnan(d) ? single(d1) : c;
  };
  const float kx = corner(cx), ky = corner(cy);
  const float n2 = f32(base, kMiddleGain), m2 = f32(base, kMiddleLess);
  const float mx = single(positive_or(n2 * static_cast<float>(w - m2), d0));
  const float my = single(positive_or(n2 * static_cast<float>(h - m2), d0));
  const float left = x - static_cast<float>(k * w), top = y - h;

  guest::Frame frame(ctx, base, kDriverFrame);
  const uint32_t layout = frame.local(kLayoutLocal);
  draw_nine_piece(ctx, base, layout, {mx, kx, my, ky, left, top, cc, colour, u, u, layer});

  const float m3 = f32(base, kTailLeast);
  const double d9 = f64(base, kTailLow);
  const auto tail_scale = [&](float v) {
    const double v1 = at_least(v, m3, d9);
    const float d = single(v1 - u);
    return single(d < 0.0f || std::isnan(d) ? v1 : d1);
  };
  FrameTail tail{};
  tail.px = px, tail.py = py, tail.qx = qx, tail.qy = qy;
  tail.width = w, tail.height = h;
  tail.inset_x[0] = kx, tail.inset_x[1] = z;
  tail.inset_y[0] = ky, tail.inset_y[1] = z;
  tail.edge_scale[0] = tail_scale(mx), tail.edge_scale[1] = u;
  tail.side_scale[0] = u, tail.side_scale[1] = tail_scale(my);
  tail.table = kStyle3Tails;
  draw_frame_tail(ctx, base, layout, tail);
}

// The pop-up panel of the lobby flow: f1, f2 = the panel's centre, f3, f4 =
// P, f5, f6 = Q, f9 = content height, f10, f11 = scales, f12 = alpha factor;
// colour word at the caller's r1+124; layer 1. A stretched nine-piece frame
// centred on (x, y), then the tail toward P. A zero scale or height draws
// nothing.
PPC_FUNC_IMPL(__imp__sub_82583B90) {
  const float x = single(ctx.f1), y = single(ctx.f2);
  const float px = single(ctx.f3), py = single(ctx.f4), qx = single(ctx.f5), qy = single(ctx.f6);
  const float hc = single(ctx.f9), sx = single(ctx.f10), sy = single(ctx.f11);
  const float alpha = single(ctx.f12);
  const uint32_t colour = colour_arg(ctx, base, kPlainColourSlot);
  const float z = f32(base, kFrameZero);
  if (sx == z || sy == z || hc == z) return;
  const float k = f32(base, kFrameHalf), u = f32(base, kFrameUnit);
  const double d0 = f64(base, kFrameLow), d1 = f64(base, kFrameHigh);
  const float cc = f32(base, kColumnStep), cr = f32(base, kCornerPerUnit);
  const float bh = sy * hc, bw = f32(base, kPopupWidth) * sx;
  const double cw = f64(base, 0x823EC360) < 0.0 ? f64(base, 0x823EC368) : d0;
  const double ch = f64(base, 0x823EC350) < 0.0 ? d1 : f64(base, 0x823EC358);
  const float ms = f32(base, kMiddleGain) * static_cast<float>(hc - f32(base, kMiddleLess));
  const double ms2 = ms <= 0.0f ? d0 : ms;
  const float crh = cr * hc, cs_d = u - crh;
  const double cs = cs_d < 0.0f || std::isnan(cs_d) ? d1 : crh;
  const float left = x - static_cast<float>(k * bw), top = y - static_cast<float>(k * bh);

  guest::Frame frame(ctx, base, kDriverFrame);
  const uint32_t layout = frame.local(kLayoutLocal);
  const float mid_x = single(cw * sx), corner_x = single(ch * sx);
  const float mid_y = single(ms2 * sy), corner_y = single(sy * cs);
  draw_nine_piece(ctx, base, layout,
                  {mid_x, corner_x, mid_y, corner_y, left, top, cc, colour, alpha, u, 1});

  const float cp = f32(base, kPopupInset);
  FrameTail tail{};
  tail.px = px, tail.py = py, tail.qx = qx, tail.qy = qy;
  tail.width = bw, tail.height = bh;
  tail.fused_insets = true;
  tail.inset_x[0] = static_cast<float>(corner_x * cp), tail.inset_x[1] = sx;
  tail.inset_y[0] = static_cast<float>(corner_y * cp), tail.inset_y[1] = sy;
  tail.edge_scale[0] = static_cast<float>(single(d1 * z) * sx);
  tail.edge_scale[1] = static_cast<float>(z * sy);
  tail.side_scale[0] = static_cast<float>(sx * z);
  tail.side_scale[1] = static_cast<float>(single(z * d1) * sy);
  tail.table = kPopupTails;
  draw_frame_tail(ctx, base, layout, tail);
}
