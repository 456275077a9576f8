// Screen quads and screen rectangles: a textured, coloured quad given in
// pixels, and untextured or textured quads of four vertices the caller
// prepared, all written straight
// into the command buffer as inline vertices with the declaration set by a
// direct device write; and the resolve of a rectangle of the current render
// target into the screen copy texture, widened to whole 32-pixel steps and
// clipped to the back buffer, at the same position.
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::render_helpers;
using guest::r32;

namespace {

// Edge rounded down (left, top) or up (right, bottom) to a multiple of 32 with
// the quotient taken toward zero, then limited to 0..limit.
int32_t snap_edge(int32_t edge, bool up, uint32_t limit) {
  const int32_t lifted = up ? static_cast<int32_t>(static_cast<uint32_t>(edge) + 31u) : edge;
  int32_t snapped = static_cast<int32_t>(static_cast<uint32_t>(guest::divw(lifted, 32)) * 32u);
  if (snapped < 0) snapped = 0;
  if (snapped > static_cast<int32_t>(limit)) snapped = static_cast<int32_t>(limit);
  return snapped;
}

}  // namespace

// ---- Resolve a screen rectangle into the screen copy texture: f1 = x, f2 =
// y, f3 = width, f4 = height in pixels. A rectangle wholly off the screen
// (or with a NaN) is not resolved. The width and height are limited to the
// screen size, and the far corner is taken from the clipped corner.
PPC_FUNC_IMPL(__imp__sub_82747F18) {
  const float zero = guest::load_f32(base, kImageZero);
  const auto& params = present_params(base);
  const uint32_t width = params.width, height = params.height;
  const float screen_w = static_cast<float>(width), screen_h = static_cast<float>(height);
  float x = static_cast<float>(ctx.f1), y = static_cast<float>(ctx.f2);
  float w = static_cast<float>(ctx.f3), h = static_cast<float>(ctx.f4);
  if (!(screen_w > x) || !(screen_h > y) || !(x + w > zero) || !(y + h > zero)) return;
  if (x < zero) x = zero;
  if (y < zero) y = zero;
  if (w > screen_w) w = screen_w;
  if (h > screen_h) h = screen_h;

  const int32_t left = snap_edge(guest::to_s32(x), false, width);
  const int32_t top = snap_edge(guest::to_s32(y), false, height);
  const int32_t right = snap_edge(guest::to_s32(x + w), true, width);
  const int32_t bottom = snap_edge(guest::to_s32(y + h), true, height);

  guest::Frame frame(ctx, base, 0x90);
  const uint32_t point = frame.local(0x68), rect = frame.local(0x70);
  guest::store_u32(base, point, static_cast<uint32_t>(left));
  guest::store_u32(base, point + 4, static_cast<uint32_t>(top));
  guest::store_u32(base, rect, static_cast<uint32_t>(left));
  guest::store_u32(base, rect + 4, static_cast<uint32_t>(top));
  guest::store_u32(base, rect + 8, static_cast<uint32_t>(right));
  guest::store_u32(base, rect + 12, static_cast<uint32_t>(bottom));
  velra::platform::d3d::resolve_render_target(ctx, base, frame.sp(), gpu_device(base), rect,
                                              kScreenCopyTexture(base), point, 0, zero, 0);
}

// ---- Screen quad: r3 = RenderHelperState (+0/+4 half screen size), r4 = the
// 36-byte rectangle {x0, y0, x1, y1 pixels; u0, v0, u1, v1; colour}. Four
// 24-byte inline vertices in declaration B with clip-space x = (X - hw) / hw
// and y = -((Y - hh) / hh), in the order top-left, bottom-left, bottom-right,
// top-right. Nothing is drawn when no vertex block is given.
PPC_FUNC_IMPL(__imp__sub_82746CC0) {
  const uint32_t state = r32(ctx.r3), rect = r32(ctx.r4);
  ctx.r4 = 4;
  sub_827478E0(ctx, base);
  if (r32(ctx.r3) == 0) return;
  const uint32_t device = gpu_device(base);
  write_vertex_declaration(base, device, kDeclarationB(base));
  const uint32_t out = begin_inline_vertices(ctx, base, device, kPrimitiveQuadList, 4, 24);
  if (out == 0) return;

  const auto& record = helper_state(base, state);
  const float hw = record.half_width, hh = record.half_height;
  const float z = guest::load_f32(base, kImageZero);
  auto clip_x = [&](float x) { return (x - hw) / hw; };
  auto clip_y = [&](float y) { return -((y - hh) / hh); };
  const float x0 = guest::load_f32(base, rect), y0 = guest::load_f32(base, rect + 4);
  const float x1 = guest::load_f32(base, rect + 8), y1 = guest::load_f32(base, rect + 12);
  const float u0 = guest::load_f32(base, rect + 16), v0 = guest::load_f32(base, rect + 20);
  const float u1 = guest::load_f32(base, rect + 24), v1 = guest::load_f32(base, rect + 28);
  const uint32_t colour = guest::load_u32(base, rect + 32);
  const float vertices[4][4] = {
      {clip_x(x0), clip_y(y0), u0, v0},
      {clip_x(x0), clip_y(y1), u0, v1},
      {clip_x(x1), clip_y(y1), u1, v1},
      {clip_x(x1), clip_y(y0), u1, v0},
  };
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t v = out + 24 * i;
    guest::store_f32(base, v, vertices[i][0]);
    guest::store_f32(base, v + 4, vertices[i][1]);
    guest::store_f32(base, v + 8, z);
    guest::store_u32(base, v + 12, colour);
    guest::store_f32(base, v + 16, vertices[i][2]);
    guest::store_f32(base, v + 20, vertices[i][3]);
  }
  end_inline_vertices(base, device);
}

// ---- Untextured prepared quad: r3 = four 16-byte vertices (declaration A:
// position and colour) copied unchanged into an inline block of draw mode 0's
// declaration. The caller has bound the mode-0 shaders. Nothing is drawn when
// no vertex block is given.
PPC_FUNC_IMPL(__imp__sub_827473A0) {
  const uint32_t vertices = r32(ctx.r3);
  write_vertex_declaration(base, gpu_device(base), draw_mode_row(base, 0).declaration);
  copy_inline_vertices(ctx, base, kPrimitiveQuadList, vertices, 4, 16);
}

// ---- Prepared quad: r3 = four 32-byte vertices (declaration C: position,
// colour, two texture coordinates) copied into an inline block of draw mode
// 2's declaration, with vertex constant 200 = (1, 1, 0, 0) from the image
// floats. Nothing is drawn when no vertex block is given.
PPC_FUNC_IMPL(__imp__sub_82747590) {
  const uint32_t vertices = r32(ctx.r3);
  const uint32_t device = gpu_device(base);
  const float one = guest::load_f32(base, kImageOne), zero = guest::load_f32(base, kImageZero);
  write_vertex_c200(base, device, one, one, zero, zero);
  write_vertex_declaration(base, device, draw_mode_row(base, 2).declaration);
  copy_inline_vertices(ctx, base, kPrimitiveQuadList, vertices, 4, 32);
}
