// Screen quads drawn at once or queued into the UI draw list (kind-6
// commands drawn by the draw pass in layer order) and the texture size the
// quad helpers ask for.
#include "ui/drawing_2d/draw_list.h"
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::drawing_2d;
using guest::r32;

constexpr uint32_t kScreenQuadLength = 68;
constexpr uint32_t kLevelDescription = 0x8340F284;  // 32 bytes
constexpr uint32_t kRenderContextAddress = 0x83DC4EE8;
constexpr uint32_t kRenderHelper = 0x83DC7748;

}  // namespace

// Draw a screen quad at once: r3 = SpriteQuad2D. Four 24-byte vertices {x,
// y, z, colour, u, v} at the 2D layer's screen offset, their texture
// coordinates by the quad's UV mode, the quad's blend preset and colour, and
// linear filtering on sampler 0 while it is drawn when its filter nibble is
// set.
PPC_FUNC_IMPL(__imp__sub_824E16D8) {
  const uint32_t quad = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0xD0);
  const uint32_t vertices = frame.local(0x50);
  const float c0 = guest::load_f32(base, kZeroValue), c1 = guest::load_f32(base, kUnitValue);
  const float qx = guest::load_f32(base, quad + 8), qy = guest::load_f32(base, quad + 12);
  const float qw = guest::load_f32(base, quad + 16), qh = guest::load_f32(base, quad + 20);
  const float x0 = qx + guest::load_f32(base, kScreenOffsetX);
  const float y0 = qy + guest::load_f32(base, kScreenOffsetY);
  const float x1 = x0 + qw, y1 = y0 + qh;
  const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
  const uint8_t uv_mode = guest::load_u8(base, quad + 42);
  const uint32_t colour = guest::load_u32(base, quad + 24);
  float us[4] = {c0, c0, c1, c1}, vs[4] = {c0, c1, c1, c0};
  if (uv_mode == 1) {
    const float rw =
        c1 / static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kDisplayWidth)));
    const float rh =
        c1 / static_cast<float>(static_cast<int32_t>(guest::load_u32(base, kDisplayHeight)));
    const float u0 = qx * rw, u1 = (qx + qw) * rw, v0 = qy * rh, v1 = (qy + qh) * rh;
    const float mu[4] = {u0, u0, u1, u1}, mv[4] = {v0, v1, v1, v0};
    for (int i = 0; i < 4; ++i) us[i] = mu[i], vs[i] = mv[i];
  }
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t at = vertices + 24 * i;
    guest::store_f32(base, at + 0, xs[i]);
    guest::store_f32(base, at + 4, ys[i]);
    guest::store_f32(base, at + 8, c0);
    guest::store_u32(base, at + 12, colour);
    guest::store_f32(base, at + 16, us[i]);
    guest::store_f32(base, at + 20, vs[i]);
  }
  if (uv_mode >= 2) {
    const uint8_t modes = guest::load_u8(base, quad + 45);
    ctx.r3 = vertices;
    ctx.r4 = 0;
    ctx.r5 = guest::load_u32(base, quad);
    ctx.r6 = guest::load_u32(base, quad + 32);
    ctx.r7 = guest::load_u32(base, quad + 36);
    ctx.r8 = modes >> 4;
    ctx.r9 = modes & 0x0F;
    sub_824E62E8(ctx, base);
  }
  const uint8_t draw = guest::load_u8(base, quad + 44);
  const bool linear = (draw >> 4) != 0;
  if (linear) {
    ctx.r3 = kRenderContextAddress;
    sub_824DE698(ctx, base);
  }
  ctx.r3 = kRenderHelper;
  ctx.r4 = guest::load_u32(base, quad + 28);
  ctx.r5 = colour;
  sub_82746B28(ctx, base);
  ctx.r3 = kRenderHelper;
  ctx.r4 = vertices;
  ctx.r5 = quad;
  ctx.r6 = draw & 0x0F;
  sub_82747430(ctx, base);
  if (linear) {
    ctx.r3 = kRenderContextAddress;
    sub_824DE638(ctx, base);
  }
}

// Queue a screen quad: r3 = SpriteQuad2D. A 68-byte kind-6 command, anchored
// by the quad's anchor byte, scaled into screen units and linked in the
// quad's layer. r3 = 1 when queued, 0 when the list is full or not set up.
PPC_FUNC_IMPL(__imp__sub_824E0CC8) {
  const uint32_t quad = r32(ctx.r3);
  const uint32_t c = command_room(draw_list(base, kUiDrawList), kScreenQuadLength);
  if (c == 0) {
    ctx.r3 = 0;
    return;
  }
  auto& command = guest::at<Draw2DScreenQuadCommand>(base, c);
  command.head.kind = kKindScreenQuad;
  command.head.flags = static_cast<uint8_t>(command.head.flags & 0x0F);
  command.head.size = kScreenQuadLength;
  command.texture = guest::load_u32(base, quad);
  command.texture_companion = guest::load_u32(base, quad + 4);
  command.texel_left = guest::load_u16(base, quad + 32);
  command.texel_top = guest::load_u16(base, quad + 34);
  command.texel_right = guest::load_u16(base, quad + 36);
  command.texel_bottom = guest::load_u16(base, quad + 38);
  command.x = guest::load_f32(base, quad + 8);
  command.y = guest::load_f32(base, quad + 12);
  command.width = guest::load_f32(base, quad + 16);
  command.height = guest::load_f32(base, quad + 20);

  const uint8_t anchor = guest::load_u8(base, quad + 41);
  ctx.r3 = c + 4;
  ctx.r4 = c + 8;
  ctx.r5 = anchor;
  sub_824DCED8(ctx, base);
  ctx.r3 = c + 4;
  ctx.r4 = anchor;
  sub_824DCE58(ctx, base);

  const VirtualScreenBlock& screen = virtual_screen(base);
  command.x = command.x * screen.base_scale_x;
  command.y = command.y * screen.base_scale_y;
  command.width = command.width * screen.current_scale_x;
  command.height = command.height * screen.current_scale_y;

  command.colour = guest::load_u32(base, quad + 24);
  command.blend_preset = guest::load_u32(base, quad + 28);
  command.uv_mode = guest::load_u8(base, quad + 42);
  command.filter = guest::load_u8(base, quad + 44) >> 4;
  const uint8_t modes = guest::load_u8(base, quad + 45);
  command.uv_mode_a = modes >> 4;
  command.uv_mode_b = modes & 0x0F;

  ctx.r3 = kUiDrawList;
  ctx.r4 = c;
  ctx.r5 = guest::load_u8(base, quad + 40);
  ctx.r6 = kScreenQuadLength;
  sub_824DD900(ctx, base);
}

// Texture size: r3 = texture (may be 0), r4 / r5 = words that receive its
// level-0 width and height (0 and 0 without a texture).
PPC_FUNC_IMPL(__imp__sub_824E2D28) {
  const uint32_t texture = r32(ctx.r3);
  const uint32_t width_out = r32(ctx.r4), height_out = r32(ctx.r5);
  if (texture == 0) {
    guest::store_u32(base, width_out, 0);
    guest::store_u32(base, height_out, 0);
    return;
  }
  ctx.r3 = texture;
  ctx.r4 = 0;
  ctx.r5 = kLevelDescription;
  sub_826F5BD0(ctx, base);
  guest::store_u32(base, width_out, guest::load_u32(base, kLevelDescription + 24));
  guest::store_u32(base, height_out, guest::load_u32(base, kLevelDescription + 28));
}
