// Drawing of item quad commands: the command's frame and texture become four
// coloured, textured 24-byte vertices (turned about their centre when the
// command carries a rotation, mirrored by its flags) that go to the render
// helper layer, at once or through the batch of the current 2D shader mode.
#include "platform/d3d/d3d.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/drawing_2d/quad_vertices.h"
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kAngleUnit = 0x823EB8F8;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void draw_item_quad(PPCContext& ctx, uint8_t* base, uint32_t vertices, uint32_t cmd, bool batch) {
  const auto& quad = guest::at<Draw2DItemQuadCommand>(base, cmd);
  const uint32_t texture = resource_entry(base, quad.texture);
  const uint32_t frame = glyph_record_address(base, quad.frame);
  const uint32_t colour = quad.colour[0];
  ctx.r3 = kRender2DState;
  ctx.r4 = quad.item_kind;
  ctx.r5 = colour;
  sub_82746B28(ctx, base);

  const float x = quad.x, y = quad.y, w = quad.width, h = quad.height;
  const auto rotation = static_cast<int16_t>(uint16_t(quad.rotation));
  if (rotation != 0) {
    ctx.r3 = vertices;
    ctx.f1 = x;
    ctx.f2 = y;
    ctx.f3 = w;
    ctx.f4 = h;
    ctx.f5 = static_cast<float>(static_cast<float>(rotation) * f32(base, kAngleUnit));
    sub_824E5A78(ctx, base);
  } else {
    const float left = x + f32(base, kScreenOffsetX), top = y + f32(base, kScreenOffsetY);
    set_quad_positions<Vertex2DItem>(base, vertices, left, top, left + w, top + h);
  }
  for (uint32_t i = 0; i < 4; ++i) guest::at<Vertex2DItem>(base, vertices + 24 * i).colour = colour;

  const uint8_t flags = quad.flags;
  const uint32_t header =
      guest::load_u32(base, resource_entry(base, guest::load_u32(base, frame + 8)));
  if (header != 0) {
    ctx.r3 = vertices;
    ctx.r4 = 0;
    ctx.r5 = header;
    ctx.r6 = guest::load_u32(base, frame);
    ctx.r7 = guest::load_u32(base, frame + 4);
    ctx.r8 = flags >> 6;
    ctx.r9 = (flags >> 4) & 3;
    sub_824E62E8(ctx, base);
  }

  const uint32_t mode_bit = (flags >> 3) & 1;
  if (!batch) {
    ctx.r3 = kRender2DState;
    ctx.r4 = vertices;
    ctx.r5 = texture;
    ctx.r6 = mode_bit;
    sub_82747430(ctx, base);
    return;
  }
  uint32_t params;
  PPCFunc* draw;
  switch (guest::load_u32(base, kRender2DState + kEffectModeOffset)) {
    case 1: params = 8, draw = sub_82748AE0; break;
    case 2: params = 108, draw = sub_82748CF0; break;
    case 5: params = 240, draw = sub_82748EF8; break;
    default: return;
  }
  ctx.r3 = kRender2DState;
  ctx.r4 = kRender2DState + params;
  ctx.r5 = kRender2DState + params + 4;
  ctx.r6 = vertices;
  ctx.r7 = texture;
  ctx.r8 = mode_bit;
  draw(ctx, base);
}

}  // namespace

namespace velra::game::drawing_2d {

void texture_size(PPCContext& ctx, uint8_t* base, uint32_t texture, uint32_t& width,
                  uint32_t& height) {
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t desc = frame.local(0x50);
  guest::fill_guest(base, desc, 0, sizeof(velra::platform::d3d::TextureLevelDesc));
  ctx.r3 = texture;
  ctx.r4 = 0;
  ctx.r5 = desc;
  sub_826F5BD0(ctx, base);
  const auto& level = guest::at<velra::platform::d3d::TextureLevelDesc>(base, desc);
  width = level.width;
  height = level.height;
}

}  // namespace velra::game::drawing_2d

// Item quad: r4 = four 24-byte vertices, r5 = the command, r7 = batch switch
// (0: drawn at once outside any batch).
PPC_FUNC_IMPL(__imp__sub_824E5F90) {
  draw_item_quad(ctx, base, r32(ctx.r4), r32(ctx.r5), r32(ctx.r7) != 0);
}
// Item quad through the batch of the current 2D shader mode: r4 = vertices,
// r5 = the command.
PPC_FUNC_IMPL(__imp__sub_824E5BC8) { draw_item_quad(ctx, base, r32(ctx.r4), r32(ctx.r5), true); }

// Texel rectangle to coordinates of four 24-byte vertices: r3 = vertices, r5
// = texture resource header (0: nothing), r6 = left << 16 | top, r7 = right
// << 16 | bottom, r8 / r9 non-zero = run u / v backwards (mirror).
PPC_FUNC_IMPL(__imp__sub_824E62E8) {
  const uint32_t vertices = r32(ctx.r3), texture = r32(ctx.r5);
  if (texture == 0) return;
  const uint32_t first = r32(ctx.r6), second = r32(ctx.r7);
  const bool mirror_x = r32(ctx.r8) != 0, mirror_y = r32(ctx.r9) != 0;
  const auto half = [](uint32_t word, bool high) {
    return guest::sign_extend(static_cast<int16_t>(high ? word >> 16 : word & 0xFFFF));
  };
  uint32_t width = 0, height = 0;
  texture_size(ctx, base, texture, width, height);
  const uint64_t left = half(first, true), top = half(first, false);
  const uint64_t right = half(second, true), bottom = half(second, false);
  ctx.r3 = vertices;
  ctx.r4 = 0;
  ctx.r5 = mirror_x ? right : left;
  ctx.r6 = mirror_y ? bottom : top;
  ctx.r7 = mirror_x ? left : right;
  ctx.r8 = mirror_y ? top : bottom;
  ctx.r9 = width;
  ctx.r10 = height;
  sub_824DCCC0(ctx, base);
}

// Coordinates of four 32-byte vertices from a frame record: r3 = vertices, r5
// = the frame record, r6 / r7 = the mirror values. Nothing when the frame's
// texture has no resource header.
PPC_FUNC_IMPL(__imp__sub_824E61A0) {
  const uint32_t vertices = r32(ctx.r3), frame = r32(ctx.r5);
  const uint32_t mirror_x = r32(ctx.r6), mirror_y = r32(ctx.r7);
  const uint32_t header =
      guest::load_u32(base, resource_entry(base, guest::load_u32(base, frame + 8)));
  if (header == 0) return;
  ctx.r3 = vertices;
  ctx.r4 = 0;
  ctx.r5 = header;
  ctx.r6 = guest::load_u32(base, frame);
  ctx.r7 = guest::load_u32(base, frame + 4);
  ctx.r8 = mirror_x;
  ctx.r9 = mirror_y;
  sub_824E61E8(ctx, base);
}
