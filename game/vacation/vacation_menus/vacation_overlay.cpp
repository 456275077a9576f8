// The vacation overlay, a render callback drawn straight through the inline
// vertices of the device: a triangle and a quad that fades out towards its
// far edge, both showing the text-channel texture with screen-mapped
// coordinates, then a fifteen-frame animated element in the band between
// the quad's opaque and transparent edges. Its lines follow the display
// size and move with the ratio of two screen words. The only state it keeps
// is the frame counter.
#include "render/render_helpers/render_helpers.h"

using namespace velra::game;
namespace rh = velra::game::render_helpers;
namespace d3d = velra::platform::d3d;

namespace {

using guest::load_f32;
using guest::load_u32;

constexpr uint32_t kFrameCounter = 0x83986BF4;
constexpr uint32_t kFrames = 15;
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr uint32_t kFrameTable = 0x82AB11C8;  // {element, e1, e2, e3} per frame
constexpr uint32_t kElementConstants = 0x82AB12C0;
constexpr uint32_t kChannelTexture = 0x833BC76C;
constexpr uint32_t kDisplayWidth = 0x83DC8680, kDisplayHeight = 0x83DC8684;
constexpr uint32_t kRatioP = 0x83961318, kRatioQ = 0x83961320;
constexpr uint32_t kC0 = 0x82063DE0, kC1 = 0x823E9434, kC2 = 0x820BD90C;
constexpr uint32_t kC3 = 0x8228939C, kC4 = 0x823EC0C8;
constexpr uint32_t kTriangleList = 4, kQuadList = 13, kVertexSize = 24;
constexpr uint32_t kOpaque = 0xFFFFFFFF, kClear = 0x00FFFFFF;
constexpr uint32_t kShaderConstant = 30;  // the pixel constant at device +6368

// Sampler-state numbers of the changes the overlay makes to sampler 0.
constexpr uint32_t kAddressU = 1, kAddressV = 2, kMagFilter = 5, kMinFilter = 6, kMipFilter = 7;

struct Point {
  float x, y;
};

struct Vertex {
  Point p;
  uint32_t colour;
  float u, v;
};

float unsigned_float(uint32_t value) { return static_cast<float>(value); }

// A change of sampler 0 is noted in the render context's change list while
// it tracks and has room; the state is changed either way.
void note_sampler_change(uint8_t* base, uint32_t type) { rh::record_sampler_change(base, 0, type); }

void set_filter(PPCContext& ctx, uint8_t* base, uint32_t device, PPCFunc* f) {
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = 1;
  f(ctx, base);
}

void set_texture(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t texture) {
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = texture;
  ctx.r6 = d3d::sampler_dirty_bit(0);
  sub_826F6F88(ctx, base);
}

void set_shader_constant(uint8_t* base, uint32_t device, float x, float y, float z, float w) {
  d3d::write_pixel_constant(base, device, kShaderConstant, x, y, z, w);
}

// Begins one primitive, writes its vertices and ends it; false when the
// device gave no room (nothing is written then).
template <size_t N>
bool draw(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t primitive,
          const Vertex (&vertices)[N]) {
  const uint32_t out = rh::begin_inline_vertices(ctx, base, device, primitive, N, kVertexSize);
  if (out == 0) return false;
  const float z = load_f32(base, kC1);
  for (size_t i = 0; i < N; ++i) {
    const uint32_t at = out + kVertexSize * static_cast<uint32_t>(i);
    const Vertex& v = vertices[i];
    guest::store_f32(base, at + 0, v.p.x);
    guest::store_f32(base, at + 4, v.p.y);
    guest::store_f32(base, at + 8, z);
    guest::store_u32(base, at + 12, v.colour);
    guest::store_f32(base, at + 16, v.u);
    guest::store_f32(base, at + 20, v.v);
  }
  rh::end_inline_vertices(base, device);
  return true;
}

// The frame after this call's step: one further while the game runs.
uint32_t step_frame(uint8_t* base) {
  uint32_t f = load_u32(base, kFrameCounter);
  if (guest::load_u8(base, kPauseByte) == 0) {
    f = (f + 1) % kFrames;
    guest::store_u32(base, kFrameCounter, f);
  }
  // A counter past the table (never written so here) shows a frame of it.
  return f % kFrames;
}

}  // namespace

// Render callback of the vacation overlay; reads no argument.
PPC_FUNC_IMPL(__imp__sub_826B5EF0) {
  sub_826B29F0(ctx, base);
  const uint32_t f = step_frame(base);
  const uint32_t device = rh::gpu_device(base);
  auto& dev = d3d::device_record(base, device);
  const uint32_t fetch0 = d3d::fetch_constant_word0(device, 0);

  note_sampler_change(base, kAddressU);
  guest::store_u32(base, fetch0, load_u32(base, fetch0) & ~0x00001C00u);
  dev.dirty_mask |= d3d::sampler_dirty_bit(0);
  note_sampler_change(base, kAddressV);
  guest::store_u32(base, fetch0, load_u32(base, fetch0) & ~0x0000E000u);
  dev.dirty_mask |= d3d::sampler_dirty_bit(0);
  note_sampler_change(base, kMagFilter);
  set_filter(ctx, base, device, sub_82702740);
  note_sampler_change(base, kMinFilter);
  set_filter(ctx, base, device, sub_827025B8);
  note_sampler_change(base, kMipFilter);
  guest::store_u32(base, fetch0 + 12, (load_u32(base, fetch0 + 12) & ~0x01800000u) | 0x01000000u);
  dev.dirty_mask |= d3d::sampler_dirty_bit(0);

  const float c0 = load_f32(base, kC0), c1 = load_f32(base, kC1), c2 = load_f32(base, kC2);
  const float c3 = load_f32(base, kC3), c4 = load_f32(base, kC4);
  set_shader_constant(base, device, c0, c1, c1, c1);
  set_texture(ctx, base, device, load_u32(base, kChannelTexture));

  // Q = 0 gives the lines no ratio: nothing is drawn.
  const uint32_t q = load_u32(base, kRatioQ);
  if (q == 0) return;
  const float w = unsigned_float(load_u32(base, kDisplayWidth));
  const float h = unsigned_float(load_u32(base, kDisplayHeight));
  const float r = unsigned_float(load_u32(base, kRatioP)) / unsigned_float(q);
  const float hx = c2 * w, hy = c2 * h;
  const float s = guest::fma(-h, r, hy) + guest::fma(-w, r, hx);
  const float ix = c0 / hx, iy = c0 / hy;
  const float x_right = ix * hx, y_top = hx * iy;
  const Point a1{x_right, (s - hx) * iy}, a2{(s - hy) * ix, y_top};
  const Point b1{x_right, ((s - hx) - c3) * iy}, b2{((s - hy) - c3) * ix, y_top};
  auto mapped = [&](Point p, uint32_t colour) {
    return Vertex{p, colour, c2 + c2 * p.x, c2 - c2 * p.y};
  };

  const Vertex triangle[] = {mapped(a1, kOpaque), mapped(a2, kOpaque),
                             Vertex{{c0, c0}, kOpaque, c0, c1}};
  if (!draw(ctx, base, device, kTriangleList, triangle)) return;
  const Vertex band[] = {mapped(b1, kClear), mapped(b2, kClear), mapped(a2, kOpaque),
                         mapped(a1, kOpaque)};
  if (!draw(ctx, base, device, kQuadList, band)) return;

  const uint32_t entry = kFrameTable + 16 * f;
  const uint32_t k = kElementConstants;
  set_shader_constant(base, device, load_f32(base, k), load_f32(base, k + 4), load_f32(base, k + 8),
                      load_f32(base, k + 12));
  ctx.r3 = load_u32(base, entry);
  sub_82532B90(ctx, base);
  set_texture(ctx, base, device, guest::r32(ctx.r3));

  const uint32_t e1 = load_u32(base, entry + 4), e2 = load_u32(base, entry + 8);
  const uint32_t e3 = load_u32(base, entry + 12);
  // A band without rows (e3 = e1) has no split: the element is not drawn.
  if (e3 == e1) return;
  const float t = unsigned_float(e2 - e1) / unsigned_float(e3 - e1);
  const Point m1{x_right, guest::fma(a1.y - b1.y, t, b1.y)};
  const Point m2{guest::fma(a2.x - b2.x, t, b2.x), y_top};
  auto row = [&](uint32_t e) { return unsigned_float(e) * c4; };
  const Vertex quad1[] = {{b1, kClear, c1, row(e1)},
                          {b2, kClear, c0, row(e1)},
                          {m2, kOpaque, c0, row(e2)},
                          {m1, kOpaque, c1, row(e2)}};
  if (!draw(ctx, base, device, kQuadList, quad1)) return;
  const Vertex quad2[] = {{m1, kOpaque, c1, row(e2)},
                          {m2, kOpaque, c0, row(e2)},
                          {a2, kOpaque, c0, row(e3)},
                          {a1, kOpaque, c1, row(e3)}};
  draw(ctx, base, device, kQuadList, quad2);
}
