// Drawers of three command kinds, at the command's place in the draw order:
// a line of given width (kind 1), a rectangular frame of four lines (kind 5)
// and a font-page glyph (kind 18, drawn from the deferred glyph list).
#include <cmath>

#include "render/render_helpers/render_helpers.h"
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
namespace rh = velra::game::render_helpers;
using guest::r32;

constexpr uint32_t kLineEnds = 0x82E71A04;  // two {x, y, z, colour} end vertices
constexpr uint32_t kLineYOffset = 0x82E23B5C;
constexpr uint32_t kLineThreshold = 0x82285A7C;
constexpr uint32_t kFontPages = 0x82BFC6D0;  // 16 bytes per page
constexpr uint32_t kHelperBlendPreset = 0x83DC78B0;
constexpr uint32_t kHelperShaderMode = 0x83DC78B8;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void put_vertex16(uint8_t* base, uint32_t at, float x, float y, uint32_t z, uint32_t colour) {
  guest::store_f32(base, at, x);
  guest::store_f32(base, at + 4, y);
  guest::store_u32(base, at + 8, z);
  guest::store_u32(base, at + 12, colour);
}

// Draws the kind-1 line at `command` through the render context `context`.
void draw_line(PPCContext& ctx, uint8_t* base, uint32_t context, uint32_t command) {
  const float k = f32(base, kCentringFactor);
  const float unit = f32(base, kUnitValue);
  const uint32_t z = guest::load_u32(base, kZeroValue);
  const float yo = f32(base, kLineYOffset);
  const uint32_t colour1 = guest::load_u32(base, command + 4);
  const uint32_t colour2 = guest::load_u32(base, command + 8);
  float x1 = f32(base, command + 12) + k, y1 = f32(base, command + 16) + yo;
  float x2 = f32(base, command + 20) + k, y2 = f32(base, command + 24) + yo;
  put_vertex16(base, kLineEnds, x1, y1, z, colour1);
  put_vertex16(base, kLineEnds + 16, x2, y2, z, colour2);

  const float dx = x2 - x1, dy = y2 - y1;
  // The last pixel is covered: the larger end grows by one unit.
  if (x2 > x1) x2 += unit;
  if (x1 > x2) x1 += unit;
  if (y2 > y1) y2 += unit;
  if (y1 > y2) y1 += unit;
  guest::store_f32(base, kLineEnds, x1);
  guest::store_f32(base, kLineEnds + 4, y1);
  guest::store_f32(base, kLineEnds + 16, x2);
  guest::store_f32(base, kLineEnds + 20, y2);

  const float length = std::sqrt(guest::fma(dx, dx, dy * dy));
  // Below the threshold the length itself stands in: the quad degenerates
  // instead of dividing by (nearly) zero.
  const float s =
      length >= f32(base, kLineThreshold) ? (f32(base, command + 28) * k) / length : length;
  const float ox = s * dy, oy = -(s * dx);

  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t quad = frame.local(0x50);
  put_vertex16(base, quad, x1 + ox, y1 + oy, z, colour1);
  put_vertex16(base, quad + 16, x1 - ox, y1 - oy, z, colour1);
  put_vertex16(base, quad + 32, x2 - ox, y2 - oy, z, colour2);
  put_vertex16(base, quad + 48, x2 + ox, y2 + oy, z, colour2);

  const uint32_t device = rh::gpu_device(base);
  rh::set_sampler_texture(ctx, base, device, 0, 0);
  rh::set_sampler_texture(ctx, base, device, 1, 0);
  (void)context;

  ctx.r3 = kRender2DState;
  ctx.r4 = 0;
  ctx.r5 = 0;
  sub_82747968(ctx, base);
  if (r32(ctx.r3) == 0) return;
  ctx.r3 = quad;
  sub_827473A0(ctx, base);
}

}  // namespace

// Line: r3 = RenderContext, r5 = kind-1 command {colours +4/+8, ends
// +12..+24, width +28}. An untextured quad of the line's width.
PPC_FUNC_IMPL(__imp__sub_824E1CE8) { draw_line(ctx, base, r32(ctx.r3), r32(ctx.r5)); }

// Frame: r3 = RenderContext, r5 = kind-5 command {x, y, width, height,
// colour +24, line width +28, outset +30}. Four lines through the line drawer.
PPC_FUNC_IMPL(__imp__sub_824E1AB0) {
  const uint32_t context = r32(ctx.r3);
  const uint32_t command = r32(ctx.r5);
  const float x = f32(base, command + 4), y = f32(base, command + 8);
  const float w = f32(base, command + 12), h = f32(base, command + 16);
  const uint32_t colour = guest::load_u32(base, command + 24);
  const int32_t t_int = static_cast<int16_t>(guest::load_u16(base, command + 28));
  const auto t = static_cast<float>(t_int);
  const auto o = static_cast<float>(static_cast<int16_t>(guest::load_u16(base, command + 30)));
  const auto h2 = static_cast<float>(t_int / 2);
  const float one = f32(base, kUnitValue);

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t line = frame.local(0x50);
  guest::store_u32(base, line, 0x01000020);
  guest::store_u32(base, line + 4, colour);
  guest::store_u32(base, line + 8, colour);
  guest::store_f32(base, line + 28, t);
  auto draw = [&](float x1, float y1, float x2, float y2) {
    guest::store_f32(base, line + 12, x1);
    guest::store_f32(base, line + 16, y1);
    guest::store_f32(base, line + 20, x2);
    guest::store_f32(base, line + 24, y2);
    draw_line(ctx, base, context, line);
  };
  const float left = x - o, right_end = x + w + o - one;
  const float top = y - o + h2;
  draw(left, top, right_end, top);
  const float bottom = y + h + o - t + h2;
  draw(left, bottom, right_end, bottom);
  const float xl = x - o + h2;
  const float yb = top + h + 2 * o - 2 * t - one;
  draw(xl, top, xl, yb);
  const float xr = x + w + o - t + h2;
  draw(xr, top, xr, yb);
}

// Font-page glyph: r3 = RenderContext, r4 = four 24-byte vertices to fill, r5
// = kind-18 command. The 32 x 32 cell of its page (clamped to 0..8) is drawn
// with the command's colour by the 2D shader mode in use; other modes fill the
// vertices and draw nothing.
PPC_FUNC_IMPL(__imp__sub_824E2250) {
  const uint32_t vertices = r32(ctx.r4);
  const uint32_t command = r32(ctx.r5);
  int32_t page = static_cast<int32_t>(guest::load_u32(base, command + 24));
  if (page > 8) page = 8;
  if (page < 0) page = 0;
  const uint32_t record = kFontPages + 16 * static_cast<uint32_t>(page);
  const float x = f32(base, command + 4) + f32(base, kScreenOffsetX);
  const float y = f32(base, command + 8) + f32(base, kScreenOffsetY);
  const float w = f32(base, command + 12), h = f32(base, command + 16);
  const uint32_t colour = guest::load_u32(base, command + 32);
  const uint32_t z = guest::load_u32(base, kZeroValue);
  const float xs[4] = {x, x, x + w, x + w};
  const float ys[4] = {y, y + h, y + h, y};
  for (uint32_t v = 0; v < 4; ++v) {
    const uint32_t at = vertices + 24 * v;
    guest::store_f32(base, at, xs[v]);
    guest::store_f32(base, at + 4, ys[v]);
    guest::store_u32(base, at + 8, z);
    guest::store_u32(base, at + 12, colour);
  }
  const uint32_t entry = resource_entry(base, guest::load_u32(base, record));
  const auto left = static_cast<int16_t>(guest::load_u16(base, command + 28));
  const auto top = static_cast<int16_t>(guest::load_u16(base, command + 30));
  ctx.r3 = vertices;
  ctx.r4 = 0;
  ctx.r5 = guest::sign_extend(left);
  ctx.r6 = guest::sign_extend(top);
  ctx.r7 = guest::sign_extend(left + 32);
  ctx.r8 = guest::sign_extend(top + 32);
  ctx.r9 = guest::load_u16(base, record + 8);
  ctx.r10 = guest::load_u16(base, record + 10);
  sub_824DCCC0(ctx, base);

  guest::store_u32(base, kHelperBlendPreset, 0);
  rh::set_render_state(ctx, base, 80, 0);
  rh::set_render_state(ctx, base, 72, 6);
  rh::set_render_state(ctx, base, 76, 7);

  uint32_t params;
  PPCFunc* draw;
  switch (guest::load_u32(base, kHelperShaderMode)) {
    case 1: params = 8, draw = sub_82748AE0; break;
    case 2: params = 108, draw = sub_82748CF0; break;
    case 5: params = 240, draw = sub_82748EF8; break;
    default: return;
  }
  ctx.r3 = kRender2DState;
  ctx.r4 = kRender2DState + params;
  ctx.r5 = kRender2DState + params + 4;
  ctx.r6 = vertices;
  ctx.r7 = entry;
  ctx.r8 = 0;
  draw(ctx, base);
}
