// The device side of 2D drawing that samples no texture: putting the device
// into and out of 2D drawing, the renderer of the rectangle commands (types 7
// and 8) and the immediate drawer of a rectangle layout element. The static
// rectangle command of the immediate drawer is overwritten by every draw.
#include "render/render_helpers/render_helpers.h"
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

using guest::r32;
namespace d2 = velra::game::drawing_2d;
namespace rh = velra::game::render_helpers;

namespace {

constexpr uint32_t kPassMarker = 0x82E23B60;
constexpr uint32_t kImmediateRectangle = 0x8340F358;  // 28-byte command

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// The textures of samplers 0 .. count - 1 unbound through the platform's
// texture binding.
void unbind_textures(PPCContext& ctx, uint8_t* base, uint32_t count) {
  const uint32_t device = rh::gpu_device(base);
  for (uint32_t sampler = 0; sampler < count; ++sampler) {
    rh::set_sampler_texture(ctx, base, device, sampler, 0);
  }
}

}  // namespace

// Begin 2D drawing: the 2D shader constants and render states, render state
// 44 = 1 and the pass marker word 0x72727272.
PPC_FUNC_IMPL(__imp__sub_824DEE90) {
  ctx.r3 = d2::kRender2DState;
  sub_82746E40(ctx, base);
  rh::set_render_state(ctx, base, 44, 1);
  guest::store_u32(base, kPassMarker, 0x72727272u);
}

// End 2D drawing: no blend preset selected, every render and sampler state
// back to its default for the 3D code that follows.
PPC_FUNC_IMPL(__imp__sub_824DEEE0) {
  ctx.r3 = d2::kRender2DState;
  sub_82746AA8(ctx, base);
  ctx.r3 = d2::kRenderContext;
  sub_8273CA00(ctx, base);
  ctx.r3 = d2::kRenderContext;
  sub_8273CA68(ctx, base);
}

// Rectangle: r3 = RenderContext, r5 = four Vertex2DColor (the caller's
// scratch), r6 = rectangle command (type 7 one colour, type 8 four corner
// colours). Moved by the 2D screen offset; no culling of empty boxes.
PPC_FUNC_IMPL(__imp__sub_824E18C8) {
  const uint32_t vertices = r32(ctx.r5), command = r32(ctx.r6);
  const float z = f32(base, d2::kZeroValue);
  const auto& box = guest::at<d2::Draw2DCommand>(base, command);
  const float x0 = box.x + f32(base, d2::kScreenOffsetX);
  const float y0 = box.y + f32(base, d2::kScreenOffsetY);
  const float x1 = x0 + box.width;
  const float y1 = y0 + box.height;
  d2::set_quad_positions<d2::Vertex2DColor>(base, vertices, x0, y0, x1, y1);
  const uint32_t top_left = guest::load_u32(base, command + 24);
  const bool one_colour = guest::load_u8(base, command) == 7;
  // Vertex order top-left, bottom-left, bottom-right, top-right; the command
  // holds top-left, top-right, bottom-left, bottom-right.
  const uint32_t colours[4] = {top_left,
                               one_colour ? top_left : guest::load_u32(base, command + 32),
                               one_colour ? top_left : guest::load_u32(base, command + 36),
                               one_colour ? top_left : guest::load_u32(base, command + 28)};
  for (uint32_t i = 0; i < 4; ++i) {
    auto& v = guest::at<d2::Vertex2DColor>(base, vertices + 16 * i);
    v.z = z;
    v.colour = colours[i];
  }
  unbind_textures(ctx, base, 2);
  ctx.r3 = d2::kRender2DState;
  ctx.r4 = 0;
  ctx.r5 = 0;  // untextured
  sub_82747968(ctx, base);
  if (r32(ctx.r3) == 0) return;
  ctx.r3 = vertices;
  sub_827473A0(ctx, base);
}

// Immediate rectangle: r3 = rectangle layout element (+4 x, +8 y, +12 width,
// +16 height, +21 anchor byte, +22 blend preset in bits 1-4, +24 colour),
// drawn at once through the static command, placed by the anchor byte but
// not by the layout frame.
PPC_FUNC_IMPL(__imp__sub_824E1420) {
  const uint32_t element = r32(ctx.r3);
  rh::set_render_state(ctx, base, 72, 6);
  rh::set_render_state(ctx, base, 76, 7);
  unbind_textures(ctx, base, 1);
  constexpr uint32_t cmd = kImmediateRectangle;
  for (uint32_t at = 4; at <= 16; at += 4) {
    guest::store_u32(base, cmd + at, guest::load_u32(base, element + at));
  }
  const uint32_t colour = guest::load_u32(base, element + 24);
  guest::store_u32(base, cmd + 24, colour);
  const uint8_t anchor = guest::load_u8(base, element + 21);
  ctx.r3 = cmd + offsetof(d2::Draw2DCommand, x);
  ctx.r4 = cmd + offsetof(d2::Draw2DCommand, y);
  ctx.r5 = anchor;
  sub_824DCED8(ctx, base);
  const uint32_t header = guest::load_u32(base, cmd) & 0x000F0000u;
  guest::store_u32(base, cmd, header | 28);
  ctx.r3 = cmd + offsetof(d2::Draw2DCommand, x);
  ctx.r4 = anchor;
  sub_824DCE58(ctx, base);
  auto& box = guest::at<d2::Draw2DCommand>(base, cmd);
  d2::place_on_display(d2::virtual_screen(base), box, box.x, box.y, box.width, box.height);
  guest::store_u8(base, cmd, 7);
  ctx.r3 = d2::kRender2DState;
  ctx.r4 = (guest::load_u8(base, element + 22) >> 1) & 15;
  ctx.r5 = colour;
  sub_82746B28(ctx, base);
  guest::Frame frame(ctx, base, 0xA0);
  ctx.r3 = d2::kRenderContext;
  ctx.r5 = frame.local(0x50);
  ctx.r6 = cmd;
  sub_824E18C8(ctx, base);
}

// An empty hook of the 2D renderers: returns at once.
PPC_FUNC_IMPL(__imp__sub_824E61E0) {}
