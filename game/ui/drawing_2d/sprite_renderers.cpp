// Renderers of the draw-list commands that sample textures: the plain
// textured quad (type 4), the sliding-window sprite (type 9) and the sheet
// sprite with rotation and flips (type 17, blend preset 3), and the texel
// rectangle to texture coordinates with mirroring. Each draws one quad
// through the render helper layer; a failed shader selection skips the quad
// but the pixel-shader flags are still put back.
#include "core/engine/shader_state.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "ui/drawing_2d/text_layout.h"
#include "velra_pch.h"

using guest::r32;
namespace d2 = velra::game::drawing_2d;
namespace rh = velra::game::render_helpers;

namespace {

constexpr uint32_t kTexturedQuadScratch = 0x83DC90C0;
constexpr uint32_t kWindowHeight = 0x821CE354;  // texel height of the sliding window
constexpr uint32_t kAngleUnit = 0x823EB8F8;
constexpr uint32_t kMaskTextureEntry = 37;  // of resource slot 0, on sampler 1

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

void pixel_boolean(PPCContext& ctx, uint8_t* base, uint32_t reg, uint32_t value) {
  velra::game::engine::send_pixel_booleans(ctx, base, reg, &value, 1);
}

void select_preset(PPCContext& ctx, uint8_t* base, uint32_t preset, uint32_t colour) {
  ctx.r3 = d2::kRender2DState;
  ctx.r4 = preset;
  ctx.r5 = colour;
  sub_82746B28(ctx, base);
}

// Textured shader mode with the texture word at `texture_word`; true when
// drawing may go on.
bool select_textured(PPCContext& ctx, uint8_t* base, uint32_t texture_word) {
  ctx.r3 = d2::kRender2DState;
  ctx.r4 = 2;
  ctx.r5 = texture_word;
  sub_82747968(ctx, base);
  return r32(ctx.r3) != 0;
}

void draw_textured_quad(PPCContext& ctx, uint8_t* base, uint32_t vertices) {
  ctx.r3 = vertices;
  sub_82747590(ctx, base);
}

void set_colours(uint8_t* base, uint32_t vertices, uint32_t colour) {
  for (uint32_t i = 0; i < 4; ++i)
    guest::at<d2::Vertex2DTex>(base, vertices + 32 * i).colour = colour;
}

}  // namespace

// Plain textured quad: r4 = main texture, r5 = second texture (sampler 1), r6
// = blend preset, r7 = second-texture-size flag, r8 = pixel-shader flag (bit
// 0). Draws the four vertices the layer renderer filled at 0x83DC90C0.
PPC_FUNC_IMPL(__imp__sub_824E15D8) {
  const uint32_t main = r32(ctx.r4), second = r32(ctx.r5), preset = r32(ctx.r6);
  const uint32_t size_flag = r32(ctx.r7), shader_flag = r32(ctx.r8) & 1;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t width = frame.local(0x50), height = frame.local(0x54);
  const uint32_t texture_word = frame.local(0x58);
  pixel_boolean(ctx, base, 32, shader_flag);
  if (size_flag != 0) {
    guest::store_u32(base, width, 0);
    guest::store_u32(base, height, 0);
    ctx.r3 = second;
    ctx.r4 = width;
    ctx.r5 = height;
    sub_824E2D28(ctx, base);
    ctx.r3 = 1;
    ctx.r4 = guest::load_u32(base, width);
    ctx.r5 = guest::load_u32(base, height);
    sub_827483B8(ctx, base);
  }
  select_preset(ctx, base, preset, guest::at<d2::Vertex2DTex>(base, kTexturedQuadScratch).colour);
  rh::set_sampler_texture(ctx, base, rh::gpu_device(base), 1, second);
  guest::store_u32(base, texture_word, main);
  if (select_textured(ctx, base, texture_word)) draw_textured_quad(ctx, base, kTexturedQuadScratch);
  if (size_flag != 0) {
    ctx.r3 = 0;
    ctx.r4 = 0;
    ctx.r5 = 0;
    sub_827483B8(ctx, base);
  }
}

// Sliding-window sprite: r3 = RenderContext, r4 = four Vertex2DTex (z
// filled), r5 = type-9 command. The quad shows a window of the source image
// a fixed number of texels high; as the position fraction goes from 0 to 1
// the window and the quad move from the bottom of their ranges to the top.
// Nothing is drawn without a texture or with a texture of zero size.
PPC_FUNC_IMPL(__imp__sub_824E1F88) {
  const uint32_t vertices = r32(ctx.r4), cmd = r32(ctx.r5);
  const uint32_t entry = d2::resource_entry(base, guest::load_u32(base, cmd + 28));
  const uint32_t texture = guest::load_u32(base, entry);
  if (texture == 0) return;
  uint32_t tex_w = 0, tex_h = 0;
  d2::texture_size(ctx, base, texture, tex_w, tex_h);
  if (tex_w == 0 || tex_h == 0) return;
  const uint32_t colour = guest::load_u32(base, cmd + 40);
  const auto& box = guest::at<d2::Draw2DCommand>(base, cmd);
  select_preset(ctx, base, box.blend_preset, colour);

  const auto& glyph = d2::glyph_record(base, guest::load_u32(base, cmd + 32));
  const float one = f32(base, d2::kUnitValue), zero = f32(base, d2::kZeroValue);
  const float k = f32(base, kWindowHeight);
  const float f = f32(base, cmd + 44), s = f32(base, cmd + 52);
  const float rest = one - f;
  const float ks = k * s;
  const float x0 = box.x + f32(base, d2::kScreenOffsetX);
  const float x1 = x0 + box.width;
  const float y0 = guest::fma(box.height - ks, rest, box.y.get()) + f32(base, d2::kScreenOffsetY);
  const float y1 = y0 + ks;
  d2::set_quad_positions<d2::Vertex2DTex>(base, vertices, x0, y0, x1, y1);

  const auto travel = static_cast<float>(glyph.bottom - glyph.top - 8);
  const float v_top = guest::fma(travel, rest, static_cast<float>(glyph.top));
  const float v_bottom = v_top + k;
  const float inv_w = one / static_cast<float>(tex_w), inv_h = one / static_cast<float>(tex_h);
  const float u_left = static_cast<float>(glyph.left) * inv_w;
  const float u_right = static_cast<float>(glyph.right) * inv_w;
  const float vt = v_top * inv_h, vb = v_bottom * inv_h;
  const float u0[4] = {u_left, u_left, u_right, u_right}, v0[4] = {vt, vb, vb, vt};
  const float u1[4] = {zero, zero, one, one}, v1[4] = {zero, one, one, zero};
  for (uint32_t i = 0; i < 4; ++i) {
    auto& v = guest::at<d2::Vertex2DTex>(base, vertices + 32 * i);
    v.u0 = u0[i];
    v.v0 = v0[i];
    v.u1 = u1[i];
    v.v1 = v1[i];
  }
  set_colours(base, vertices, colour);

  const uint32_t slot0 = guest::load_u32(base, d2::kResourceSlotTable);
  rh::set_sampler_texture(ctx, base, rh::gpu_device(base), 1,
                          guest::load_u32(base, slot0 + 8 * kMaskTextureEntry));
  pixel_boolean(ctx, base, 32, 0);
  if (select_textured(ctx, base, entry)) draw_textured_quad(ctx, base, vertices);
  pixel_boolean(ctx, base, 32, 1);
}

// Sheet sprite: r3 = RenderContext, r4 = four Vertex2DTex (z filled), r5 =
// sheet-sprite command. Rotated when its angle is non-zero, mirrored by its
// flag byte, drawn in the effect mode of Render2DState +368 (1, 2 or 5; any
// other mode draws nothing). A missing sheet texture leaves the coordinates.
PPC_FUNC_IMPL(__imp__sub_824E5DA8) {
  const uint32_t vertices = r32(ctx.r4), cmd = r32(ctx.r5);
  const uint32_t entry = d2::resource_entry(base, guest::load_u32(base, cmd + 28));
  const uint32_t glyph_at = d2::glyph_record_address(base, guest::load_u32(base, cmd + 32));
  const uint32_t colour = guest::load_u32(base, cmd + 40);
  const auto& box = guest::at<d2::Draw2DCommand>(base, cmd);
  select_preset(ctx, base, box.blend_preset, colour);

  const float x = box.x, y = box.y, w = box.width, h = box.height;
  const auto angle = static_cast<int16_t>(guest::load_u16(base, cmd + 26));
  if (angle != 0) {
    ctx.r3 = vertices;
    ctx.f1 = x;
    ctx.f2 = y;
    ctx.f3 = w;
    ctx.f4 = h;
    ctx.f5 = static_cast<float>(static_cast<float>(angle) * f32(base, kAngleUnit));
    sub_824E5928(ctx, base);
  } else {
    const float x0 = x + f32(base, d2::kScreenOffsetX), y0 = y + f32(base, d2::kScreenOffsetY);
    d2::set_quad_positions<d2::Vertex2DTex>(base, vertices, x0, y0, x0 + w, y0 + h);
  }
  set_colours(base, vertices, colour);

  const uint8_t flags = guest::load_u8(base, cmd + 24);
  const uint32_t sheet =
      guest::load_u32(base, d2::resource_entry(base, guest::load_u32(base, glyph_at + 8)));
  if (sheet != 0) {
    ctx.r3 = vertices;
    ctx.r4 = 0;
    ctx.r5 = sheet;
    ctx.r6 = guest::load_u32(base, glyph_at);
    ctx.r7 = guest::load_u32(base, glyph_at + 4);
    ctx.r8 = flags >> 6;
    ctx.r9 = (flags >> 4) & 3;
    sub_824E61E8(ctx, base);
  }

  const uint32_t mode = guest::load_u32(base, d2::kRender2DState + d2::kEffectModeOffset);
  uint32_t params;
  PPCFunc* draw;
  switch (mode) {
    case 1: params = 8, draw = sub_82748AE0; break;
    case 2: params = 108, draw = sub_82748CF0; break;
    case 5: params = 240, draw = sub_82748EF8; break;
    default: return;
  }
  ctx.r3 = d2::kRender2DState;
  ctx.r4 = d2::kRender2DState + params;
  ctx.r5 = d2::kRender2DState + params + 4;
  ctx.r6 = vertices;
  ctx.r7 = entry;
  ctx.r8 = (flags >> 3) & 1;
  draw(ctx, base);
}

// Texel rectangle to coordinates: r3 = four Vertex2DTex, r4 = coordinate set,
// r5 = texture (0: nothing), r6 = left << 16 | top, r7 = right << 16 |
// bottom, r8 / r9 non-zero = mirror horizontally / vertically.
PPC_FUNC_IMPL(__imp__sub_824E61E8) {
  const uint32_t vertices = r32(ctx.r3), set = r32(ctx.r4), texture = r32(ctx.r5);
  if (texture == 0) return;
  const uint32_t first = r32(ctx.r6), second = r32(ctx.r7);
  const bool mirror_x = r32(ctx.r8) != 0, mirror_y = r32(ctx.r9) != 0;
  const auto half = [](uint32_t word, bool high) {
    return guest::sign_extend(static_cast<int16_t>(high ? word >> 16 : word & 0xFFFF));
  };
  uint32_t width = 0, height = 0;
  d2::texture_size(ctx, base, texture, width, height);
  const uint64_t a = half(first, true), b = half(first, false);
  const uint64_t c = half(second, true), d = half(second, false);
  ctx.r3 = vertices;
  ctx.r4 = set;
  ctx.r5 = mirror_x ? c : a;
  ctx.r6 = mirror_y ? d : b;
  ctx.r7 = mirror_x ? a : c;
  ctx.r8 = mirror_y ? b : d;
  ctx.r9 = width;
  ctx.r10 = height;
  sub_824DCB28(ctx, base);
}
