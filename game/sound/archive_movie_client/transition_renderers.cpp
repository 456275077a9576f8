// The screen transition renderers: their shared draw set-up and seven
// members that draw one frame of a wipe over the captured frame. Each member
// is a row of kRenderers; one engine draws every row. Band rows move a
// straight soft-edged band across the screen (along x or y, forwards with
// progress p = c1 - countdown / total or backwards with q = countdown /
// total); diagonal rows move a 45-degree line from one corner to the
// opposite one, the capture shrinking into a corner. Every frame is four
// draws: the capture's soft edge and the rest of the capture, then the
// sprite strip of the flipbook over the band.
#include <array>
#include <vector>

#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "sound/archive_movie_client/screen_transitions.h"
#include "velra_pch.h"

using namespace velra::game::screen_transitions;
namespace rh = velra::game::render_helpers;
namespace engine = velra::game::engine;

namespace {

// Image constants of the renderers.
constexpr uint32_t kC0 = 0x823E9434;  // depth, low texture coordinate
constexpr uint32_t kC1 = 0x82063DE0;  // high texture coordinate, top/right edge
constexpr uint32_t kCh = 0x820BD90C;  // half factor
constexpr uint32_t kCm = 0x8228B9B0;  // bottom/left edge
constexpr uint32_t kCt = 0x823EC0C8;  // sprite texel to texture coordinate
constexpr uint32_t kBandX = 0x823EC7A4;
constexpr uint32_t kBandY = 0x823EB98C;
constexpr uint32_t kBandDiagonal = 0x8228939C;
constexpr uint32_t kDisplayWidth = 0x83DC8680;
constexpr uint32_t kDisplayHeight = 0x83DC8684;
constexpr uint32_t kShaderStateCache = 0x83DC5D40;
constexpr uint32_t kBooleansPending = kShaderStateCache + 2536;

constexpr uint32_t kOpaque = 0xFFFFFFFFu;
constexpr uint32_t kClear = 0x00FFFFFFu;
constexpr uint32_t kQuadList = 13;
constexpr uint32_t kTriangleList = 4;
constexpr uint32_t kVertexBytes = 24;
constexpr uint32_t kMipBaseLevel = 2;

// ---- Rows ----

enum class Shape { kBand, kDiagonal };

// One edge of the screen that a diagonal line crosses: the coordinate that
// varies along it (x on the bottom and top edges, y on the left and right),
// the sign of its fixed coordinate (half extent x sign x scale), and the
// signs that form the crossing: (half x half_sign + d x d_sign), moved by
// bd x bd_sign for the outer line.
struct Edge {
  bool varies_x;
  float fixed_sign, half_sign, d_sign, bd_sign;
};

struct Row {
  uint32_t routine;
  Shape shape;
  bool reverse;  // progress q (countdown / total) instead of p
  // Band rows.
  bool vertical;
  int32_t travel;      // added to the screen extent for the band's path
  uint32_t band;       // band width constant
  int alternate_draw;  // sprite draw whose y values use (s - hh) x (cm / hh), 0 none
  // Diagonal rows.
  Edge first, second;
  bool summed_d;  // d as (hh - H t) + (hw - W t), else (hh - H t) - (W t - hw)
  uint32_t corner_x, corner_y, corner_u, corner_v;  // constants of the corner vertex
};

constexpr Edge kNoEdge{false, 0, 0, 0, 0};

constexpr std::array<Row, 7> kRenderers{{
    // Left to right, right to left, top to bottom, bottom to top.
    {0x826B2B20, Shape::kBand, false, false, 250, kBandX, 0, kNoEdge, kNoEdge, false, 0, 0, 0, 0},
    {0x826B3290, Shape::kBand, true, false, 250, kBandX, 0, kNoEdge, kNoEdge, false, 0, 0, 0, 0},
    {0x826B39F8, Shape::kBand, false, true, 220, kBandY, 4, kNoEdge, kNoEdge, false, 0, 0, 0, 0},
    {0x826B4188, Shape::kBand, true, true, 220, kBandY, 3, kNoEdge, kNoEdge, false, 0, 0, 0, 0},
    // Y = X + d into the bottom-right corner: bottom and right edges.
    {0x826B4910,
     Shape::kDiagonal,
     false,
     false,
     0,
     0,
     0,
     {true, -1, -1, -1, -1},
     {false, 1, 1, 1, 1},
     false,
     kC1,
     kCm,
     kC1,
     kC1},
    // Y = X + d into the top-left corner: left and top edges.
    {0x826B5058,
     Shape::kDiagonal,
     true,
     false,
     0,
     0,
     0,
     {false, -1, -1, 1, -1},
     {true, 1, 1, -1, 1},
     false,
     kCm,
     kC1,
     kC0,
     kC0},
    // Y = -X + d into the bottom-left corner: bottom and left edges.
    {0x826B57A0,
     Shape::kDiagonal,
     false,
     false,
     0,
     0,
     0,
     {true, -1, 1, 1, 1},
     {false, -1, 1, 1, 1},
     true,
     kCm,
     kCm,
     kC0,
     kC1},
}};

// ---- Geometry ----

struct Vertex {
  float x, y;
  uint32_t colour;
  float u, v;
};
struct Draw {
  uint32_t primitive = kQuadList;
  std::vector<Vertex> vertices;
};

struct Constants {
  float c0, c1, ch, cm, ct, bd;
  float w, h;  // display size
  float q, p;  // countdown / total and c1 - that
  int32_t wi, hi;
};

Constants read_constants(uint8_t* base) {
  Constants k{};
  k.c0 = guest::load_f32(base, kC0);
  k.c1 = guest::load_f32(base, kC1);
  k.ch = guest::load_f32(base, kCh);
  k.cm = guest::load_f32(base, kCm);
  k.ct = guest::load_f32(base, kCt);
  k.bd = guest::load_f32(base, kBandDiagonal);
  k.wi = static_cast<int32_t>(guest::load_u32(base, kDisplayWidth));
  k.hi = static_cast<int32_t>(guest::load_u32(base, kDisplayHeight));
  k.w = static_cast<float>(k.wi);
  k.h = static_cast<float>(k.hi);
  const auto& state = transition(base);
  k.q = static_cast<float>(state.countdown.get()) / static_cast<float>(state.total.get());
  k.p = k.c1 - k.q;
  return k;
}

struct Sprite {
  uint32_t element;
  int32_t t0, t1, t2;
};

// Point of a band quad along the motion: its clip coordinate, texture
// coordinate along the motion and colour.
struct BandPoint {
  float clip, along;
  uint32_t colour;
};

// A band quad between points a (the smaller pixel coordinate) and b.
Draw band_quad(const Constants& k, bool vertical, bool sprite, BandPoint a, BandPoint b) {
  Draw d;
  if (!vertical) {
    // (A, top), (B, top), (B, bottom), (A, bottom).
    auto at = [&](const BandPoint& s, bool top) {
      const float across = top ? k.c0 : k.c1;
      return sprite ? Vertex{s.clip, top ? k.c1 : k.cm, s.colour, across, s.along}
                    : Vertex{s.clip, top ? k.c1 : k.cm, s.colour, s.along, across};
    };
    d.vertices = {at(a, true), at(b, true), at(b, false), at(a, false)};
  } else {
    // (left, A), (right, A), (right, B), (left, B).
    auto at = [&](const BandPoint& s, bool left) {
      return Vertex{left ? k.cm : k.c1, s.clip, s.colour, left ? k.c0 : k.c1, s.along};
    };
    d.vertices = {at(a, true), at(a, false), at(b, false), at(b, true)};
  }
  return d;
}

std::array<Draw, 4> band_draws(uint8_t* base, const Row& row, const Constants& k,
                               const Sprite& sprite) {
  const float extent = row.vertical ? k.h : k.w;
  const float half = k.ch * extent;
  const float scale = k.c1 / half;
  const float texel = k.c1 / extent;
  const float band = guest::load_f32(base, row.band);
  auto clip = [&](float s) { return row.vertical ? -((s - half) * scale) : (s - half) * scale; };
  const float alternate_scale = k.cm / half;
  auto sprite_clip = [&](float s, int draw) {
    return draw == row.alternate_draw ? (s - half) * alternate_scale : clip(s);
  };
  const float t = row.reverse ? k.q : k.p;
  const float travel =
      static_cast<float>(static_cast<int32_t>(row.vertical ? k.hi : k.wi) + row.travel);
  const float pos = travel * t;
  const float p0 = pos - band;
  const float p1 = band + p0;
  const float st0 = static_cast<float>(sprite.t0) * k.ct;
  const float st1 = static_cast<float>(sprite.t1) * k.ct;
  const float st2 = static_cast<float>(sprite.t2) * k.ct;
  const float span = static_cast<float>(sprite.t2 - sprite.t0);
  std::array<Draw, 4> draws;
  if (!row.reverse) {
    draws[0] = band_quad(k, row.vertical, false, {clip(p0), p0 * texel, kClear},
                         {clip(p1), p1 * texel, kOpaque});
    draws[1] = band_quad(k, row.vertical, false, {clip(pos), pos * texel, kOpaque},
                         {clip(extent), texel * extent, kOpaque});
    const float r = static_cast<float>(sprite.t1 - sprite.t0) / span;
    const float split = guest::fma(r, band, p0);
    draws[2] = band_quad(k, row.vertical, true, {sprite_clip(p0, 3), st0, kClear},
                         {sprite_clip(split, 3), st1, kOpaque});
    draws[3] = band_quad(k, row.vertical, true, {sprite_clip(split, 4), st1, kOpaque},
                         {sprite_clip(pos, 4), st2, kOpaque});
  } else {
    draws[0] = band_quad(k, row.vertical, false, {clip(p0), p0 * texel, kOpaque},
                         {clip(p1), p1 * texel, kClear});
    draws[1] = band_quad(k, row.vertical, false, {clip(0.0f), k.c0 * texel, kOpaque},
                         {clip(p0), texel * p0, kOpaque});
    const float r = static_cast<float>(sprite.t2 - sprite.t1) / span;
    const float split = guest::fma(r, band, p0);
    draws[2] = band_quad(k, row.vertical, true, {sprite_clip(split, 3), st1, kOpaque},
                         {sprite_clip(pos, 3), st0, kClear});
    draws[3] = band_quad(k, row.vertical, true, {sprite_clip(p0, 4), st2, kOpaque},
                         {sprite_clip(split, 4), st1, kOpaque});
  }
  return draws;
}

// The inner, outer and split crossings of a diagonal line with one edge, as
// clip-space points.
struct Crossing {
  float fixed, inner, outer, split;
  Vertex at(float value, uint32_t colour, float u, float v, const Edge& e) const {
    return e.varies_x ? Vertex{value, fixed, colour, u, v} : Vertex{fixed, value, colour, u, v};
  }
};

Crossing cross(const Edge& e, const Constants& k, float hw, float hh, float sx, float sy, float d,
               float r) {
  const float half = e.varies_x ? hh : hw;
  const float along = e.varies_x ? sx : sy;
  const float other = e.varies_x ? sy : sx;
  const float pre = (half * e.half_sign) + (d * e.d_sign);
  const float outer = pre + k.bd * e.bd_sign;
  Crossing c{};
  c.fixed = (half * e.fixed_sign) * other;
  c.inner = pre * along;
  c.outer = outer * along;
  c.split = guest::fma(c.inner - c.outer, r, c.outer);
  return c;
}

std::array<Draw, 4> diagonal_draws(uint8_t* base, const Row& row, const Constants& k,
                                   const Sprite& sprite) {
  const float hw = k.ch * k.w, hh = k.ch * k.h;
  const float sx = k.c1 / hw, sy = k.c1 / hh;
  const float t = row.reverse ? k.q : k.p;
  const float vertical_part = guest::fma(-k.h, t, hh);
  const float d = row.summed_d ? vertical_part + guest::fma(-k.w, t, hw)
                               : vertical_part - guest::fma(k.w, t, -hw);
  const float r =
      static_cast<float>(sprite.t1 - sprite.t0) / static_cast<float>(sprite.t2 - sprite.t0);
  const Crossing a = cross(row.first, k, hw, hh, sx, sy, d, r);
  const Crossing b = cross(row.second, k, hw, hh, sx, sy, d, r);
  const Edge& ea = row.first;
  const Edge& eb = row.second;
  // Capture coordinates of a clip-space vertex.
  auto captured = [&](Vertex v) {
    v.u = v.x * k.ch + k.ch;
    v.v = k.ch - v.y * k.ch;
    return v;
  };
  auto captured_fused = [&](Vertex v) {
    v.u = guest::fma(v.x, k.ch, k.ch);
    v.v = guest::fma(-v.y, k.ch, k.ch);
    return v;
  };
  const float st0 = static_cast<float>(sprite.t0) * k.ct;
  const float st1 = static_cast<float>(sprite.t1) * k.ct;
  const float st2 = static_cast<float>(sprite.t2) * k.ct;
  std::array<Draw, 4> draws;
  draws[0].primitive = kTriangleList;
  draws[0].vertices = {
      captured(a.at(a.inner, kOpaque, 0, 0, ea)), captured(b.at(b.inner, kOpaque, 0, 0, eb)),
      Vertex{guest::load_f32(base, row.corner_x), guest::load_f32(base, row.corner_y), kOpaque,
             guest::load_f32(base, row.corner_u), guest::load_f32(base, row.corner_v)}};
  draws[1].vertices = {captured_fused(a.at(a.outer, kClear, 0, 0, ea)),
                       captured_fused(b.at(b.outer, kClear, 0, 0, eb)),
                       captured(b.at(b.inner, kOpaque, 0, 0, eb)),
                       captured(a.at(a.inner, kOpaque, 0, 0, ea))};
  draws[2].vertices = {a.at(a.outer, kClear, k.c0, st0, ea), b.at(b.outer, kClear, k.c1, st0, eb),
                       b.at(b.split, kOpaque, k.c1, st1, eb),
                       a.at(a.split, kOpaque, k.c0, st1, ea)};
  draws[3].vertices = {a.at(a.split, kOpaque, k.c0, st1, ea), b.at(b.split, kOpaque, k.c1, st1, eb),
                       b.at(b.inner, kOpaque, k.c1, st2, eb),
                       a.at(a.inner, kOpaque, k.c0, st2, ea)};
  return draws;
}

// ---- The engine ----

// Writes one draw as inline vertices; false when no vertex space was given.
bool emit(PPCContext& ctx, uint8_t* base, uint32_t device, const Draw& draw, float depth) {
  const uint32_t count = static_cast<uint32_t>(draw.vertices.size());
  uint32_t out = rh::begin_inline_vertices(ctx, base, device, draw.primitive, count, kVertexBytes);
  if (out == 0) return false;
  for (const Vertex& v : draw.vertices) {
    guest::store_f32(base, out + 0, v.x);
    guest::store_f32(base, out + 4, v.y);
    guest::store_f32(base, out + 8, depth);
    guest::store_u32(base, out + 12, v.colour);
    guest::store_f32(base, out + 16, v.u);
    guest::store_f32(base, out + 20, v.v);
    out += kVertexBytes;
  }
  rh::end_inline_vertices(base, device);
  return true;
}

void draw_frame(PPCContext& ctx, uint8_t* base, const Row& row) {
  sub_826B29F0(ctx, base);
  uint32_t frame = guest::load_u32(base, kSpriteFrame);
  if (guest::load_u8(base, kPauseByte) == 0) {
    frame = (frame + 1) % kSpriteFrames;
    guest::store_u32(base, kSpriteFrame, frame);
  }
  const uint32_t record = kSpriteTable + 16 * (frame % kSpriteFrames);
  const Sprite sprite{guest::load_u32(base, record),
                      static_cast<int32_t>(guest::load_u32(base, record + 4)),
                      static_cast<int32_t>(guest::load_u32(base, record + 8)),
                      static_cast<int32_t>(guest::load_u32(base, record + 12))};

  const uint32_t device = rh::gpu_device(base);
  rh::set_sampler_addressing(base, device, 0, rh::kSamplerAddressU, 0);
  rh::set_sampler_addressing(base, device, 0, rh::kSamplerAddressV, 0);
  rh::set_sampler_filter(ctx, base, 0, rh::kSamplerMagFilter, 1);
  rh::set_sampler_filter(ctx, base, 0, rh::kSamplerMinFilter, 1);
  rh::set_sampler_mip_filter(base, device, 0, kMipBaseLevel);

  const Constants k = read_constants(base);
  const std::array<Draw, 4> draws = row.shape == Shape::kBand
                                        ? band_draws(base, row, k, sprite)
                                        : diagonal_draws(base, row, k, sprite);
  engine::write_pixel_constant(base, 30, {k.c1, k.c0, k.c0, k.c0});
  rh::set_sampler_texture(ctx, base, device, 0, guest::load_u32(base, kCaptureTexture));
  if (!emit(ctx, base, device, draws[0], k.c0) || !emit(ctx, base, device, draws[1], k.c0)) {
    return;
  }
  engine::write_pixel_constant(
      base, 30,
      {guest::load_f32(base, kSpriteTint), guest::load_f32(base, kSpriteTint + 4),
       guest::load_f32(base, kSpriteTint + 8), guest::load_f32(base, kSpriteTint + 12)});
  ctx.r3 = sprite.element;
  sub_82532B90(ctx, base);
  rh::set_sampler_texture(ctx, base, device, 0, guest::r32(ctx.r3));
  if (!emit(ctx, base, device, draws[2], k.c0)) return;
  emit(ctx, base, device, draws[3], k.c0);
}

constexpr const Row& row_of(uint32_t routine) {
  for (const Row& row : kRenderers) {
    if (row.routine == routine) return row;
  }
  return kRenderers[0];
}

}  // namespace

// Shared draw set-up of the transition renderers: the transition shader
// pair and vertex declaration, no culling, alpha test, depth test or
// stencil, source-alpha blending, and the vertex booleans 16-18 raised once
// when the shader state cache asks for them.
PPC_FUNC_IMPL(__imp__sub_826B29F0) {
  ctx.r3 = kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kVertexShaderWord);
  ctx.r5 = guest::load_u32(base, kPixelShaderWord);
  sub_8273EE30(ctx, base);
  velra::platform::d3d::write_vertex_declaration(base, rh::gpu_device(base),
                                                 transition(base).declaration);
  constexpr uint32_t kStates[8][2] = {{56, 0}, {96, 0}, {40, 0}, {108, 0},
                                      {60, 1}, {80, 0}, {72, 6}, {76, 7}};
  for (const auto& state : kStates) rh::set_render_state(ctx, base, state[0], state[1]);
  if (guest::load_u32(base, kBooleansPending) != 0) {
    const uint32_t ones[3] = {1, 1, 1};
    engine::send_vertex_booleans(ctx, base, 16, ones, 3);
    guest::store_u32(base, kBooleansPending, 0);
  }
}

// Band left to right.
PPC_FUNC_IMPL(__imp__sub_826B2B20) { draw_frame(ctx, base, row_of(0x826B2B20)); }
// Band right to left.
PPC_FUNC_IMPL(__imp__sub_826B3290) { draw_frame(ctx, base, row_of(0x826B3290)); }
// Band top to bottom.
PPC_FUNC_IMPL(__imp__sub_826B39F8) { draw_frame(ctx, base, row_of(0x826B39F8)); }
// Band bottom to top.
PPC_FUNC_IMPL(__imp__sub_826B4188) { draw_frame(ctx, base, row_of(0x826B4188)); }
// Diagonal into the bottom-right corner.
PPC_FUNC_IMPL(__imp__sub_826B4910) { draw_frame(ctx, base, row_of(0x826B4910)); }
// Diagonal into the top-left corner.
PPC_FUNC_IMPL(__imp__sub_826B5058) { draw_frame(ctx, base, row_of(0x826B5058)); }
// Diagonal into the bottom-left corner.
PPC_FUNC_IMPL(__imp__sub_826B57A0) { draw_frame(ctx, base, row_of(0x826B57A0)); }
