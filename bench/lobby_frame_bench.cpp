// The lobby's balloon frames: 17 balloons a frame, taking the four drivers in
// turn (tiled styles 1 and 2, the stretched style 3 and the pop-up panel),
// each with its pointer tail, against a plain host build of the same pieces
// into a host array. Both sides build the items only: the translated side's
// UI draw list is left unset while it is timed, so the 2D layer's submit
// refuses every piece at once and its quad building is no part of either.
// Before timing, one pass with a draw list checks every piece against the
// host's.
//
// The pair is lobby_frames/{ours,host}.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "guest_world.h"
#include "item_quad_probe.h"

namespace velra::bench {
namespace {

// Seventeen balloons over four styles give style 0 five balloons and the other three four each, as
// the style is the index modulo 4.
constexpr uint32_t kBalloons = 17;
// put_world makes each cell 1 x 1, so a piece's scale is also its size. That is what lets same()
// apply an anchor using the scale alone.
constexpr uint32_t kBank = kBufferA;  // the cells of sheet 0x16, 1 x 1 each

// The image constants the frames read, by address, with the values this
// world gives them.
struct Constant {
  uint32_t address;
  float value;
};
// put_world stores these in guest memory and constant() looks them up for the host, so both builds
// work from one set of values. An address needed by either side belongs here, because constant()
// answers 0 for one that is not listed.
constexpr Constant kConstants[] = {
    {0x823E9434, 0},       {0x820BD90C, 0.5f},    {0x82063DE0, 1},     {0x821E2A64, 0.0625f},
    {0x82E71AB4, 1},       {0x82194840, 16},      {0x821CE688, 12},    {0x823EC340, 8},
    {0x821CE424, 24},      {0x823EC33C, 0.0625f}, {0x823EC348, 16},    {0x823EC338, 0.0625f},
    {0x823EC344, 12},      {0x821E2C4C, 16},      {0x823EC334, 16},    {0x82200DFC, 16},
    {0x823EC330, 16},      {0x821E2C48, 8},       {0x821E2CE0, 4},     {0x821E2CE4, 4},
    {0x823EC32C, 10},      {0x823EC324, 6},       {0x823EC320, 0.05f}, {0x821E2D34, 12},
    {0x823EC31C, 0.05f},   {0x823EC328, 8},       {0x821E2D50, 12},    {0x823EBD54, 8},
    {0x821E2D54, 12},      {0x823EC088, 8},       {0x821E2DCC, 3},     {0x821E2840, 16},
    {0x823EC120, 0.0625f}, {0x82E71FE4, 0.0625f}, {0x82200B4C, 32},    {0x82200B40, 0.5f},
    {0x823EC140, 320},     {0x821CE4A4, 0.5f},
};
struct DoubleConstant {
  uint32_t address;
  double value;
};
constexpr DoubleConstant kDoubles[] = {
    {0x823EB800, 0.0}, {0x823EB870, 1.0}, {0x823EB9A0, 0.5}, {0x823EC350, 1.0},
    {0x823EC358, 1.0}, {0x823EC360, 1.0}, {0x823EC368, 2.0},
};
// Guest bases of the tail tables in style order. The index is also the one used for
// HostFrames::tables and for the table argument of host_tail.
constexpr uint32_t kTailTables[4] = {0x821E2C00, 0x821E2CE8, 0x821E2DD0, 0x821E2B28};

// Which fields count depends on the style: scale is read for the pop-up alone, and the pop-up in
// turn ignores w, since its width comes from a constant times scale.
struct Balloon {
  uint32_t style;  // 0, 1: tiled styles 1, 2; 2: style 3; 3: pop-up
  float x, y, px, py, w, h, scale;
  uint32_t colour;
  uint8_t layer;
};

// The values depend on the index alone, so both benchmarks and the check work on identical
// balloons. Balloon 3, for example, is a pop-up at (280, 210) with its point at (291, 309), height
// 20 and scale 0.65.
std::array<Balloon, kBalloons> make_balloons() {
  std::array<Balloon, kBalloons> out{};
  for (uint32_t i = 0; i < kBalloons; ++i) {
    Balloon& b = out[i];
    b.style = i % 4;
    b.x = 100.0f + 60.0f * static_cast<float>(i);
    b.y = 150.0f + 20.0f * static_cast<float>(i % 5);
    // The remainder is unsigned, so it is cast to int before the subtraction; balloon 0 needs 0 -
    // 100 = -100, which would wrap otherwise. The offsets run from -100 to 99 here and from -60 to
    // 99 for py.
    b.px = b.x + static_cast<float>(static_cast<int>((i * 37) % 200) - 100);
    b.py = b.y + static_cast<float>(static_cast<int>((i * 53) % 160) - 60);
    b.w = 40.0f + 13.0f * static_cast<float>(i);
    b.h = 20.0f + 7.0f * static_cast<float>(i % 3);
    b.scale = 0.5f + 0.05f * static_cast<float>(i);
    // The top byte stays 0xC0 and the other three differ from each other, so swapped channels
    // would show. The largest multiplier, 17, gives 0x112233, so no byte carries into the next.
    b.colour = 0xC0000000u | (0x10203u * (i + 1));
    b.layer = static_cast<uint8_t>(2 + i % 3);
  }
  return out;
}

// ---- The host build ----

struct HostItem {
  // x and y are the anchor point, not yet the corner. Bits 6-7 of anchor hold the horizontal pivot
  // and bits 4-5 the vertical one: 0 leaves the coordinate, 1 moves it back by half the size, 2 by
  // the full size.
  uint32_t sprite;
  float x, y, scale_x, scale_y;
  uint32_t colour;
  uint8_t layer, anchor;
};

// The output list together with the constants, looked up once by make_host so that the timed
// passes do no address search.
struct HostFrames {
  std::vector<HostItem> items;
  float z, k, u, s, n, cc, cr, n2, m2, m3, cb, cp;
  double d0, d1, d9, c350, c358, c360, c368;
  struct TailTable {
    uint32_t sprite[8];
    float size[8][2];
  } tables[4];
  struct Tiled {
    // make_host fills these by position from its address rows, so the order here and the order of
    // those rows must change together.
    float pw, ph, ox, oy, ax, mx, ay, my, tx, cx, ty, cy, lx, ly, ex, ey, step_x, step_y;
    uint32_t first;
  } tiled[2];
};

float constant(uint32_t address) {
  for (const Constant& c : kConstants)
    if (c.address == address) return c.value;
  return 0;
}
double double_constant(uint32_t address) {
  for (const DoubleConstant& c : kDoubles)
    if (c.address == address) return c.value;
  return 0;
}

HostFrames make_host() {
  HostFrames h;
  // Room for a whole pass, so push_back does not reallocate while timed. The largest balloon,
  // number 16, makes 42 pieces, which keeps 17 balloons below 1024.
  h.items.reserve(1024);
  h.z = constant(0x823E9434), h.k = constant(0x820BD90C), h.u = constant(0x82063DE0);
  h.s = constant(0x821E2A64), h.n = constant(0x82E71AB4), h.cc = constant(0x821E2840);
  h.cr = constant(0x823EC120), h.n2 = constant(0x82E71FE4), h.m2 = constant(0x82200B4C);
  h.m3 = constant(0x82200B40), h.cb = constant(0x823EC140), h.cp = constant(0x821CE4A4);
  h.d0 = double_constant(0x823EB800), h.d1 = double_constant(0x823EB870);
  h.d9 = double_constant(0x823EB9A0), h.c350 = double_constant(0x823EC350);
  h.c358 = double_constant(0x823EC358), h.c360 = double_constant(0x823EC360);
  h.c368 = double_constant(0x823EC368);
  for (uint32_t t = 0; t < 4; ++t)
    for (uint32_t i = 0; i < 8; ++i) {
      // The same sprite and size formulas as in put_world; the two must stay equal or the check
      // before timing fails. Table 2, entry 5 is sprite 0x00160125 with size 15 by 17.
      h.tables[t].sprite[i] = 0x00160100u + 16 * t + i;
      h.tables[t].size[i][0] = 10.0f + static_cast<float>(i);
      h.tables[t].size[i][1] = 12.0f + static_cast<float>(i);
    }
  // One row per tiled style, in the field order of Tiled. An address may feed several fields:
  // 0x821E2C4C gives style 0 its tx, ly and step_x.
  const uint32_t a[2][18] = {
      {0x82194840, 0x821CE688, 0x823EC340, 0x821CE424, 0x823EC33C, 0x823EC348, 0x823EC338,
       0x823EC344, 0x821E2C4C, 0x823EC334, 0x82200DFC, 0x823EC330, 0x821E2C48, 0x821E2C4C,
       0x821E2CE0, 0x821E2CE4, 0x821E2C4C, 0x82200DFC},
      {0x823EC32C, 0x823EC32C, 0x823EC324, 0x823EC324, 0x823EC320, 0x821E2D34, 0x823EC31C,
       0x823EC328, 0x821E2D50, 0x823EBD54, 0x821E2D54, 0x823EC088, 0x82200DFC, 0x821E2D34,
       0x821E2DCC, 0x821E2DCC, 0x821E2D50, 0x821E2D54}};
  for (int s = 0; s < 2; ++s) {
    float v[18];
    for (int i = 0; i < 18; ++i) v[i] = constant(a[s][i]);
    h.tiled[s] = {v[0],
                  v[1],
                  v[2],
                  v[3],
                  v[4],
                  v[5],
                  v[6],
                  v[7],
                  v[8],
                  v[9],
                  v[10],
                  v[11],
                  v[12],
                  v[13],
                  v[14],
                  v[15],
                  v[16],
                  v[17],
                  s == 0 ? 0x5Au : 0x51u};
  }
  return h;
}

// col and row hold the left and top starts of the three columns and rows. The corner scales apply
// to the outer ones and the mid scales to the centre ones.
struct HostLayout {
  float mid_x, corner_x, mid_y, corner_y;
  float col[3], row[3];
  uint32_t colour;
  uint8_t layer;
};

// Only the upper end is clamped, so the factor must not be negative: a negative result would wrap
// in the cast to a byte. The callers pass 1 or 0.8.
uint8_t host_byte(uint8_t b, float factor) {
  int32_t v = guest::to_s32(static_cast<float>(static_cast<float>(b) * factor));
  return static_cast<uint8_t>(v > 255 ? 255 : v);
}
uint32_t host_colour(uint32_t argb, float alpha, float factor) {
  return uint32_t{host_byte(static_cast<uint8_t>(argb >> 24), alpha)} << 24 |
         uint32_t{host_byte(static_cast<uint8_t>(argb >> 16), factor)} << 16 |
         uint32_t{host_byte(static_cast<uint8_t>(argb >> 8), factor)} << 8 |
         host_byte(static_cast<uint8_t>(argb), factor);
}

// Pushes the nine cells row by row from the top left. The order matters because the check compares
// pieces by their position in the list.
void host_nine(HostFrames& h, const HostLayout& l) {
  for (uint32_t i = 0; i < 9; ++i) {
    const uint32_t c = i % 3, r = i / 3;
    h.items.push_back({0x00160048u + i, l.col[c], l.row[r], c == 1 ? l.mid_x : l.corner_x,
                       r == 1 ? l.mid_y : l.corner_y, l.colour, l.layer, 0});
  }
}

// Corners and edges keep their tile size while nx and ny set how many edge tiles there are; the
// centre is one stretched piece. A call adds 4 + 2 * nx + 2 * ny + 1 items, 13 for nx = 3 and ny =
// 1. The push order is part of the result, as the check pairs items by index.
void host_tiled(HostFrames& h, const HostLayout& l, const HostFrames::Tiled& t, int32_t nx,
                int32_t ny) {
  const uint32_t f = 0x00160000u + t.first;
  const auto put = [&](uint32_t cell, float x, float y, float sx, float sy) {
    h.items.push_back({f + cell, x, y, sx, sy, l.colour, l.layer, 0});
  };
  put(0, l.col[0], l.row[0], l.corner_x, l.corner_y);
  put(2, l.col[2], l.row[0], l.corner_x, l.corner_y);
  put(6, l.col[0], l.row[2], l.corner_x, l.corner_y);
  put(8, l.col[2], l.row[2], l.corner_x, l.corner_y);
  const float ex = l.mid_x * h.s, stx = l.mid_x * t.step_x;
  for (int32_t i = 0; i < nx; ++i) {
    // Each position is computed from the tile index with a single rounding, not by adding up
    // steps, since same() compares bits. With a step of 14 from 79 the tiles start at 79, 93 and
    // 107.
    const float x = guest::fma(static_cast<float>(i), stx, l.col[1]);
    put(1, x, l.row[0], ex, l.corner_y);
    put(7, x, l.row[2], ex, l.corner_y);
  }
  const float ey = l.mid_y * h.s, sty = l.mid_y * t.step_y;
  for (int32_t j = 0; j < ny; ++j) {
    const float y = guest::fma(static_cast<float>(j), sty, l.row[1]);
    put(5, l.col[2], y, l.corner_x, ey);
    put(3, l.col[0], y, l.corner_x, ey);
  }
  // The grouping of the products decides the rounding, so the count is multiplied in before h.s.
  put(4, l.col[1], l.row[1], (l.mid_x * static_cast<float>(nx)) * h.s,
      (static_cast<float>(ny) * l.mid_y) * h.s);
}

// Picks one of eight tail pieces from where (px, py) lies relative to the box centre, then places
// it on an edge. For balloon 0 the box is 56 x 32 at (72, 106), so dx = -100, dy = -32 and the
// index is 5. The piece lands at x = 128 - 3.5 = 124.5 and y = 130 with a half-height pivot.
void host_tail(HostFrames& h, const HostLayout& l, uint32_t table, float px, float py, float bw,
               float bh, float off_x, float off_y, const float (&fused)[4], bool is_fused,
               float esx, float esy, float ssx, float ssy) {
  const float left = l.col[0], top = l.row[0];
  const float dx = px - guest::fma(h.k, bw, left), dy = py - guest::fma(h.k, bh, top);
  // Bit 1 is set for a point below the centre and bit 0 for one not right of it, so dx = 0 sets
  // bit 0 while dy = 0 leaves bit 1 clear.
  uint32_t index = dy > h.z ? 2 : 0;
  if (!(dx > h.z)) index |= 1;
  // Compares the point's direction with the box diagonal by cross-multiplying, which avoids
  // dividing by a zero offset. Bit 2 selects the left and right edges; a tie keeps the top and
  // bottom ones. Balloon 0 has 32 * 100 = 3200 above 56 * 32 = 1792, so it takes a side.
  if (bh * std::fabs(dx) > bw * std::fabs(dy)) index |= 4;  // Q = P: never leans
  const HostFrames::TailTable& t = h.tables[table];
  HostItem it{t.sprite[index], 0, 0, 0, 0, l.colour, l.layer, 0};
  uint8_t ha, va;
  if ((index & 4) == 0) {
    it.scale_x = esx, it.scale_y = esy;
    const float span = l.col[2] - l.col[1];
    // When the middle span is no wider than the piece, the piece is centred on it; otherwise it
    // follows px, held within the span. The side branch does the same with heights and py.
    if (!(span > t.size[index][0] * esx)) {
      it.x = guest::fma(h.k, span, l.col[1]), ha = 0x40;
    } else {
      it.x = std::min(std::max(px, l.col[1]), l.col[2]), ha = (index & 1) ? 0x80 : 0;
    }
    if (index & 2) {
      // The fused form folds the product into the edge with one rounding, while the other form
      // adds an offset already rounded. The pop-up uses the first, and the two can differ in the
      // last bit.
      it.y = is_fused ? guest::fma(fused[2], fused[3], top) : top + off_y, va = 0x20;
    } else {
      const float e = top + bh;
      it.y = is_fused ? guest::fma(-fused[2], fused[3], e) : e - off_y, va = 0;
    }
  } else {
    it.scale_x = ssx, it.scale_y = ssy;
    const float span = l.row[2] - l.row[1];
    if (!(span > t.size[index][1] * ssy)) {
      it.y = guest::fma(h.k, span, l.row[1]), va = 0x10;
    } else {
      it.y = std::min(std::max(py, l.row[1]), l.row[2]), va = (index & 2) ? 0 : 0x20;
    }
    if (index & 1) {
      const float e = left + bw;
      it.x = is_fused ? guest::fma(-fused[0], fused[1], e) : e - off_x, ha = 0;
    } else {
      it.x = is_fused ? guest::fma(fused[0], fused[1], left) : left + off_x, ha = 0x80;
    }
  }
  it.anchor = ha | va;
  h.items.push_back(it);
}

// Computes a balloon's layout by style, then pushes its body and last its tail. Each branch sets
// col[0] and row[0] first, because the later columns and rows build on them.
void host_balloon(HostFrames& h, const Balloon& b) {
  const float no_fuse[4] = {};
  HostLayout l{};
  if (b.style < 2) {
    const HostFrames::Tiled& t = h.tiled[b.style];
    const float w2 = b.w + t.pw, h2 = b.h + t.ph;
    const float a = t.ax * (w2 - t.mx), c = t.ay * (h2 - t.my);
    // The tile count when the middle has no positive size: 0 * 1 + 0.5 floors to 0, leaving just
    // the corners and centre. It is computed, not written as 0, from the same constants as the
    // usual case.
    const auto low = static_cast<float>(guest::fma(h.d0, double{h.n}, double{h.k}));
    const float fx = a > 0 ? guest::fma(a, h.n, h.k) : low;
    const float fy = c > 0 ? guest::fma(c, h.n, h.k) : low;
    const float nx = std::floor(fx), ny = std::floor(fy);
    // Stretches whole tiles to fill the box exactly. Balloon 0 has w2 = 56, a = 2.5 and nx =
    // floor(3.0) = 3, so sx = 56 / (3 * 16 + 16) = 0.875. The columns then start at 72, 79 and
    // 121.
    const float sx = w2 / guest::fma(nx, t.tx, t.cx), sy = h2 / guest::fma(ny, t.ty, t.cy);
    const float left = b.x - (t.ox + h.k * b.w), top = b.y - (b.h + t.oy);
    l = {sx, sx, sy, sy, {left, 0, 0}, {top, 0, 0}, host_colour(b.colour, h.u, h.u), b.layer};
    l.col[1] = guest::fma(sx, t.lx, left);
    l.col[2] = guest::fma(nx * sx, t.tx, l.col[1]);
    l.row[1] = guest::fma(sy, t.ly, top);
    l.row[2] = guest::fma(ny * sy, t.ty, l.row[1]);
    host_tiled(h, l, t, guest::to_s32(nx), guest::to_s32(ny));
    const auto d1 = static_cast<float>(h.d1);
    host_tail(h, l, b.style, b.px, b.py, w2, h2, sx * t.ex, sy * t.ey, no_fuse, false, d1, h.u, h.u,
              d1);
  } else if (b.style == 2) {
    const float cx = h.cr * b.w, cy = h.cr * b.h;
    // Caps the corner scale at 1, so a box side under 16 shrinks its corners and a longer one
    // leaves them at full size.
    const auto corner = [&](float c) { return h.u - c < 0 ? static_cast<float>(h.d1) : c; };
    const float kx = corner(cx), ky = corner(cy);
    // The middle takes what two 16-unit corners leave, and not less than 0. A width of 66 gives
    // (66 - 32) / 16 = 2.125; a height of 20 gives a negative value and so a middle row of no
    // height.
    const float mx0 = h.n2 * (b.w - h.m2), my0 = h.n2 * (b.h - h.m2);
    const float mx = mx0 > 0 ? mx0 : static_cast<float>(h.d0);
    const float my = my0 > 0 ? my0 : static_cast<float>(h.d0);
    const float left = b.x - h.k * b.w, top = b.y - b.h;
    l = {mx, kx, my, ky, {left, 0, 0}, {top, 0, 0}, host_colour(b.colour, h.u, h.u), b.layer};
    l.col[1] = guest::fma(kx, h.cc, left);
    l.col[2] = guest::fma(mx, h.cc, l.col[1]);
    l.row[1] = guest::fma(ky, h.cc, top);
    l.row[2] = guest::fma(my, h.cc, l.row[1]);
    host_nine(h, l);
    // Holds the tail's scale between 0.5 and 1: 2.125 becomes 1 and 0.125 becomes 0.5. The choice
    // is carried in double and rounded to float at the marked steps.
    const auto tail_scale = [&](float v) {
      const double v1 = v - h.m3 < 0 ? h.d9 : v;
      return static_cast<float>(static_cast<float>(v1 - h.u) < 0 ? v1 : h.d1);
    };
    host_tail(h, l, 2, b.px, b.py, b.w, b.h, kx * h.z, ky * h.z, no_fuse, false, tail_scale(mx),
              h.u, h.u, tail_scale(my));
  } else {
    const float sx = b.scale, sy = b.scale, hc = b.h;
    const float bh = sy * hc, bw = h.cb * sx;
    // With the values of this world cw is 0 and ch is 1, so the pop-up's middle column has no
    // width and col[2] equals col[1].
    const double cw = h.c360 < 0 ? h.c368 : h.d0, ch = h.c350 < 0 ? h.d1 : h.c358;
    const float ms = h.n2 * (hc - h.m2);
    const double ms2 = ms <= 0 ? h.d0 : ms;
    const float crh = h.cr * hc;
    const double cs = h.u - crh < 0 ? h.d1 : crh;
    const float left = b.x - h.k * bw, top = b.y - h.k * bh;
    const auto mid_x = static_cast<float>(cw * sx), corner_x = static_cast<float>(ch * sx);
    const auto mid_y = static_cast<float>(ms2 * sy), corner_y = static_cast<float>(sy * cs);
    // The pop-up multiplies alpha by 0.8 and is always on layer 1, whatever the balloon's own
    // layer, which starts at 2.
    l = {mid_x,
         corner_x,
         mid_y,
         corner_y,
         {left, 0, 0},
         {top, 0, 0},
         host_colour(b.colour, 0.8f, h.u),
         1};
    l.col[1] = guest::fma(corner_x, h.cc, left);
    l.col[2] = guest::fma(mid_x, h.cc, l.col[1]);
    l.row[1] = guest::fma(corner_y, h.cc, top);
    l.row[2] = guest::fma(mid_y, h.cc, l.row[1]);
    host_nine(h, l);
    const float fused[4] = {corner_x * h.cp, sx, corner_y * h.cp, sy};
    // h.z is 0 here, so the four tail scales are 0 and the fit test in host_tail only asks whether
    // the span is above zero.
    host_tail(h, l, 3, b.px, b.py, bw, bh, 0, 0, fused, true,
              static_cast<float>(static_cast<float>(h.d1 * h.z) * sx), h.z * sy, sx * h.z,
              static_cast<float>(static_cast<float>(h.z * h.d1) * sy));
  }
}

void run_host(HostFrames& h, const std::array<Balloon, kBalloons>& balloons) {
  // Clearing keeps the capacity reserved by make_host, so repeated passes reuse the same storage.
  h.items.clear();
  for (const Balloon& b : balloons) host_balloon(h, b);
}

// ---- The translated drivers ----

void put_world(GuestWorld& g) {
  uint8_t* b = g.base;
  for (const Constant& c : kConstants) guest::store_f32(b, c.address, c.value);
  for (const DoubleConstant& c : kDoubles) guest::store_f64(b, c.address, c.value);
  for (uint32_t t = 0; t < 4; ++t)
    for (uint32_t i = 0; i < 8; ++i) {
      // Within a table the eight sprite words start at byte 36 and the eight width and height
      // pairs at byte 144, both indexed like the host's table.
      guest::store_u32(b, kTailTables[t] + 36 + 4 * i, 0x00160100u + 16 * t + i);
      guest::store_f32(b, kTailTables[t] + 144 + 8 * i, 10.0f + static_cast<float>(i));
      guest::store_f32(b, kTailTables[t] + 148 + 8 * i, 12.0f + static_cast<float>(i));
    }
  guest::store_u32(b, 0x82C04090 + 4 * 0x16, kBank);
  // 0x200 cells cover the highest one used, 0x137, the last entry of the fourth tail table. The
  // halfwords at 4 and 6 of each 12-byte cell are its size.
  for (uint32_t c = 0; c < 0x200; ++c) {
    guest::store_u16(b, kBank + 12 * c + 4, 1);
    guest::store_u16(b, kBank + 12 * c + 6, 1);
  }
}

using Driver = void (*)(PPCContext&, uint8_t*);
// Indexed by Balloon::style, so the order must follow the style numbers.
constexpr Driver kDrivers[4] = {sub_82584450, sub_82584D50, sub_825851B0, sub_82583B90};

// The stack argument words of each balloon, in one outgoing area per
// balloon (4 KiB apart, past what a driver's frames take below it), so that
// a pass only sets registers and r1.
constexpr uint32_t kArgAreas = kStackTop - 0x80000;

// Must run before run_ours, which only points r1 at these areas. Colour and layer sit one slot
// higher for the tiled styles (14 and 13) than for the others (13 and 12).
void put_arguments(GuestWorld& g, const std::array<Balloon, kBalloons>& balloons) {
  for (uint32_t i = 0; i < kBalloons; ++i) {
    const Balloon& b = balloons[i];
    const uint32_t sp = kArgAreas + 0x1000 * i;
    const uint32_t slot = b.style < 2 ? 14 : 13;
    guest::set_stack_arg<uint32_t>(g.base, sp, slot, b.colour);
    guest::set_stack_arg<uint32_t>(g.base, sp, slot - 1, b.layer);
  }
}

void run_ours(GuestWorld& g, const std::array<Balloon, kBalloons>& balloons) {
  PPCContext& ctx = g.ctx;
  // r1 is moved to a separate area for each balloon and put back after the loop, so repeated
  // passes start from the same stack pointer.
  const uint64_t sp = ctx.r1;
  for (uint32_t i = 0; i < kBalloons; ++i) {
    const Balloon& b = balloons[i];
    ctx.r1 = kArgAreas + 0x1000 * i;
    ctx.f1 = b.x, ctx.f2 = b.y;
    // Both points passed to the driver are the same one, which is why the host build needs no
    // leaning tail.
    ctx.f3 = ctx.f5 = b.px, ctx.f4 = ctx.f6 = b.py;
    if (b.style < 2) {
      // The size registers differ by driver. The pop-up takes no width but its scale twice, and
      // the 0.8 in f12 must match the alpha factor in host_balloon.
      ctx.f9 = b.w, ctx.f10 = b.h;
    } else if (b.style == 2) {
      ctx.f8 = b.w, ctx.f9 = b.h;
    } else {
      ctx.f9 = b.h, ctx.f10 = ctx.f11 = b.scale, ctx.f12 = 0.8f;
    }
    kDrivers[b.style](ctx, g.base);
  }
  ctx.r1 = sp;
}

// The quad the 2D layer makes of a host item: the cells are 1 x 1, so the
// size is the scale and the anchor's pivot moves by it.
bool same(const HostItem& want, const PPCContext& view, uint8_t* base, float k) {
  const uint32_t item = guest::r32(view.r3);
  float x = want.x, y = want.y;
  const uint32_t ha = (want.anchor >> 6) & 3, va = (want.anchor >> 4) & 3;
  if (ha == 1) x = guest::fma(-want.scale_x, k, x);
  if (ha == 2) x = x - want.scale_x;
  if (va == 1) y = guest::fma(-want.scale_y, k, y);
  if (va == 2) y = y - want.scale_y;
  // Compares bits, not values, so a last-bit rounding difference or a zero of the other sign
  // counts as a mismatch.
  const auto eq = [](float a, float b) { return std::memcmp(&a, &b, 4) == 0; };
  return guest::load_u32(base, item + 4) == want.sprite &&
         eq(guest::load_f32(base, item + 12), x) && eq(guest::load_f32(base, item + 16), y) &&
         eq(guest::load_f32(base, item + 24), want.scale_x) &&
         eq(guest::load_f32(base, item + 28), want.scale_y) &&
         guest::load_u32(base, item + 36) == want.colour &&
         guest::load_u8(base, item + 20) == want.layer;
}

void LobbyFrames_Ours(benchmark::State& state) {
  GuestWorld world;
  put_world(world);
  const auto balloons = make_balloons();
  put_arguments(world, balloons);
  HostFrames want = make_host();
  run_host(want, balloons);
  velra::test::set_up_item_quad_probe_list(world.base);
  run_ours(world, balloons);
  velra::test::ItemSubmitProbe probe;
  size_t n = 0;
  bool ok = true;
  probe.drain(world.base, [&](uint32_t, const PPCContext& view) {
    // The bound on n is tested before the host item is read, so surplus pieces fail the check
    // without an access past the end.
    ok = ok && n < want.items.size() && same(want.items[n], view, world.base, 0.5f);
    ++n;
  });
  // The count is compared as well, because a pass that submitted too few pieces could match on
  // each one it did submit.
  if (!ok || n != want.items.size()) {
    state.SkipWithError("the translated frames differ from the host build's");
    return;
  }
  // The draw list unset: every submit refuses at once.
  for (uint32_t i = 0; i < 9; ++i) guest::store_u32(world.base, 0x82BFC858 + 4 * i, 0);
  for (auto _ : state) {
    run_ours(world, balloons);
    benchmark::DoNotOptimize(world.base[kStackTop - 0x1000]);
  }
}

// Times the host build on the same balloons. Constants and tables are gathered before the loop, so
// an iteration covers the layout and the item pushes alone.
void LobbyFrames_Host(benchmark::State& state) {
  HostFrames host = make_host();
  const auto balloons = make_balloons();
  for (auto _ : state) {
    run_host(host, balloons);
    benchmark::DoNotOptimize(host.items.data());
  }
}

}  // namespace

// One iteration on either side is a full frame of 17 balloons, so the two times compare directly.
BENCHMARK(LobbyFrames_Ours)->Name("lobby_frames/ours");
BENCHMARK(LobbyFrames_Host)->Name("lobby_frames/host");

}  // namespace velra::bench
