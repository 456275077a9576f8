// Off-screen pictures of the 2D layer: the render surfaces made for a
// picture's texture, the sampler filtering of the captured-picture draw, the
// captured picture drawn as a display-sized quad, and the texture coordinates
// of a quad from a texel rectangle.
#include "ui/drawing_2d/draw_list.h"
#include "core/engine/render_context.h"
#include "platform/d3d/d3d.h"
#include "render/render_helpers/render_helpers.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
namespace d3d = velra::platform::d3d;
using guest::r32;

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kRender2DState = 0x83DC7748;
constexpr uint32_t kBlendPresetWord = kRender2DState + 360;
using velra::game::drawing_2d::kDisplayHeight;
using velra::game::drawing_2d::kDisplayWidth;
constexpr uint32_t kCentring = 0x820BD90C;
constexpr uint32_t kZero = 0x823E9434;

// The captured picture and its quad.
constexpr uint32_t kPicture = 0x83C0EE88;  // +0/+2 size, +12 texture, +69 shown flag
constexpr uint32_t kPictureTexture = kPicture + 12;
constexpr uint32_t kPictureShown = kPicture + 69;
constexpr uint32_t kQuad = 0x83DC8F70;
constexpr uint32_t kQuadOffsetX = 0x839848B4;
constexpr uint32_t kQuadOffsetY = 0x83C0EED0;

// Quad vertex: x, y, z, colour, u, v; four per quad (top-left, bottom-left,
// bottom-right, top-right).
constexpr uint32_t kVertexSize = 24;

constexpr uint32_t kColourFormat = 0x18280186;
constexpr uint32_t kDepthFormat = 0x2D200196;
constexpr uint32_t kTileBytes = 5120;

// Creates a render surface of w x h with the parameter block {tile, second}.
uint32_t create_surface(PPCContext& ctx, uint8_t* base, uint32_t block, uint32_t width,
                        uint32_t height, uint32_t format, uint32_t tile, uint32_t second) {
  guest::fill_guest(base, block, 0, 16);
  guest::store_u32(base, block + 0, tile);
  guest::store_u32(base, block + 4, second);
  ctx.r3 = width;
  ctx.r4 = height;
  ctx.r5 = format;
  ctx.r6 = 0;
  ctx.r7 = block;
  sub_826F6CA0(ctx, base);
  return r32(ctx.r3);
}

void release_word(PPCContext& ctx, uint8_t* base, uint32_t word) {
  const uint32_t object = guest::load_u32(base, word);
  if (object == 0) return;
  ctx.r3 = object;
  sub_826F4DB0(ctx, base);
  guest::store_u32(base, word, 0);
}

// One filter field of a sampler's fetch word 0 written inline under the
// sampler change rule: the value lands in the upper two bits of the field
// (bits 10-12 for state 1, 13-15 for state 2) and the field's low bit is
// cleared.
void set_filter_field(uint8_t* base, engine::RenderContext& context, uint32_t sampler,
                      uint32_t state, uint32_t value) {
  if (!engine::record_sampler_change(context, sampler, state)) return;
  const uint32_t device = context.device;
  const uint32_t shift = state == 1 ? 10 : 13;
  const uint32_t word = d3d::fetch_constant_word0(device, sampler);
  const uint32_t old = guest::load_u32(base, word);
  guest::store_u32(base, word, (old & ~(7u << shift)) | ((value & 3) << (shift + 1)));
  auto& record = d3d::device_record(base, device);
  record.dirty_mask = record.dirty_mask | d3d::sampler_dirty_bit(sampler);
}

void set_render_state(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t value) {
  ctx.r3 = kRenderContext;
  ctx.r4 = state;
  ctx.r5 = value;
  sub_8273C920(ctx, base);
}

void set_uv(uint8_t* base, uint32_t quad, int vertex, float u, float v) {
  const uint32_t at = quad + kVertexSize * static_cast<uint32_t>(vertex);
  guest::store_f32(base, at + 16, u);
  guest::store_f32(base, at + 20, v);
}

}  // namespace

// (Re)creates the surfaces of the off-screen target r3 for texture r4: the
// older surface words +12/+16 are released, then a colour surface (+0) and a
// depth surface (+4) of the texture's level-0 size are made, the depth one
// placed right behind the colour one in EDRAM.
PPC_FUNC_IMPL(__imp__sub_824DC338) {
  const uint32_t target = r32(ctx.r3), texture = r32(ctx.r4);
  guest::Frame frame(ctx, base, 0xA0);
  release_word(ctx, base, target + 12);
  release_word(ctx, base, target + 16);
  guest::store_u32(base, target + 8, texture);
  const uint32_t description = frame.local(0x50);
  ctx.r3 = texture;
  ctx.r4 = 0;
  ctx.r5 = description;
  sub_826F5BD0(ctx, base);
  const uint32_t width = guest::load_u32(base, description + 24);
  const uint32_t height = guest::load_u32(base, description + 28);
  const auto& context = engine::render_context(base, kRenderContext);
  const uint32_t colour_tile = context.edram_tiles;
  const uint32_t block = frame.local(0x78);
  guest::store_u32(base, target + 0,
                   create_surface(ctx, base, block, width, height, kColourFormat, colour_tile, 0));
  const uint64_t padded_width = (uint64_t{width} + 79) / 80 * 80;
  const uint64_t padded_height = (uint64_t{height} + 15) & ~uint64_t{15};
  const uint32_t tiles = static_cast<uint32_t>(padded_width * padded_height * 4 / kTileBytes);
  guest::store_u32(base, target + 4,
                   create_surface(ctx, base, block, width, height, kDepthFormat,
                                  colour_tile + tiles, context.edram_depth));
}

// Filtering of samplers 0 and 1 for the captured-picture draw on render
// context r3: states 1 and 2 of each set to 1.
PPC_FUNC_IMPL(__imp__sub_824DC998) {
  auto& context = engine::render_context(base, r32(ctx.r3));
  set_filter_field(base, context, 0, 1, 1);
  set_filter_field(base, context, 0, 2, 1);
  set_filter_field(base, context, 1, 1, 1);
  set_filter_field(base, context, 1, 2, 1);
}

// Minifying filter 2 on sampler 0 of render context r3, under the sampler
// change rule.
PPC_FUNC_IMPL(__imp__sub_824DE698) {
  auto& context = engine::render_context(base, r32(ctx.r3));
  if (!engine::record_sampler_change(context, 0, 6)) return;
  ctx.r3 = context.device;
  ctx.r4 = 0;
  ctx.r5 = 2;
  sub_827025B8(ctx, base);
}

// Draws the captured picture over the display when its shown flag is set:
// r3 = float rectangle {x, y, width, height} in picture pixels, an offset from
// the centred picture and the size of the part shown.
PPC_FUNC_IMPL(__imp__sub_824DC768) {
  const uint32_t rect = r32(ctx.r3);
  if (guest::load_u8(base, kPictureShown) == 0) return;
  guest::Frame frame(ctx, base, 0x70);
  const uint32_t width = guest::load_u32(base, kDisplayWidth);
  const uint32_t height = guest::load_u32(base, kDisplayHeight);
  const float zero = guest::load_f32(base, kZero);
  const float x0 = guest::load_f32(base, kQuadOffsetX), y0 = guest::load_f32(base, kQuadOffsetY);
  const float x1 = x0 + static_cast<float>(width), y1 = y0 + static_cast<float>(height);
  const float xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y1, y0};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t vertex = kQuad + kVertexSize * i;
    guest::store_f32(base, vertex + 0, xs[i]);
    guest::store_f32(base, vertex + 4, ys[i]);
    guest::store_f32(base, vertex + 8, zero);
    guest::store_u32(base, vertex + 12, 0xFFFFFFFF);
  }
  const int32_t pw = guest::load_u16(base, kPicture + 0);
  const int32_t ph = guest::load_u16(base, kPicture + 2);
  const float c = guest::load_f32(base, kCentring);
  const float left =
      static_cast<float>(pw - static_cast<int32_t>(width)) * c + guest::load_f32(base, rect + 0);
  const float top =
      static_cast<float>(ph - static_cast<int32_t>(height)) * c + guest::load_f32(base, rect + 4);
  const float fpw = static_cast<float>(pw), fph = static_cast<float>(ph);
  const float u0 = left / fpw, u1 = (left + guest::load_f32(base, rect + 8)) / fpw;
  const float v0 = top / fph, v1 = (top + guest::load_f32(base, rect + 12)) / fph;
  set_uv(base, kQuad, 0, u0, v0);
  set_uv(base, kQuad, 1, u0, v1);
  set_uv(base, kQuad, 2, u1, v1);
  set_uv(base, kQuad, 3, u1, v0);

  const uint32_t texture = guest::load_u32(base, kPictureTexture);
  ctx.r3 = engine::render_context(base, kRenderContext).device;
  ctx.r4 = 0;
  ctx.r5 = texture;
  ctx.r6 = d3d::sampler_dirty_bit(0);
  sub_826F6F88(ctx, base);
  guest::store_u32(base, kBlendPresetWord, 1);
  set_render_state(ctx, base, 80, 0);
  set_render_state(ctx, base, 72, 1);
  set_render_state(ctx, base, 76, 0);
  const uint32_t block = frame.local(0x50);
  guest::store_u32(base, block + 0, texture);
  guest::store_u32(base, block + 4, 0);
  ctx.r3 = kRender2DState;
  ctx.r4 = kQuad;
  ctx.r5 = block;
  sub_82747430(ctx, base);
}

// Texture coordinates of the quad r3 from the texel rectangle r5 left, r6
// top, r7 right, r8 bottom on a texture of r9 x r10 texels.
PPC_FUNC_IMPL(__imp__sub_824DCCC0) {
  const uint32_t quad = r32(ctx.r3);
  const auto texels = [](uint64_t value) {
    return static_cast<float>(static_cast<double>(static_cast<int32_t>(value)));
  };
  const float w = texels(ctx.r9), h = texels(ctx.r10);
  const float u0 = texels(ctx.r5) / w, v0 = texels(ctx.r6) / h;
  const float u1 = texels(ctx.r7) / w, v1 = texels(ctx.r8) / h;
  set_uv(base, quad, 0, u0, v0);
  set_uv(base, quad, 1, u0, v1);
  set_uv(base, quad, 2, u1, v1);
  set_uv(base, quad, 3, u1, v0);
}

// Redirect drawing into an off-screen target: r3 = OffscreenTarget2D {+0
// colour surface, +4 depth surface, +8 texture, +12 / +16 saved render target
// and depth surface, +20 saved viewport}. The targets saved by an earlier
// redirection are released first; the device's current ones are kept with a
// reference, the viewport saved, and drawing goes to the target's surfaces
// over the whole texture.
PPC_FUNC_IMPL(__imp__sub_824DC440) {
  constexpr uint32_t kContext = 0x83DC4EE8;
  constexpr uint32_t kContextViewport = kContext + 16;
  const uint32_t target = guest::r32(ctx.r3);
  for (uint32_t saved : {target + 12, target + 16}) {
    if (const uint32_t surface = guest::load_u32(base, saved); surface != 0) {
      ctx.r3 = surface;
      sub_826F4DB0(ctx, base);
    }
    guest::store_u32(base, saved, 0);
  }
  const uint32_t device = guest::load_u32(base, kContext + 72);
  const uint32_t current[2] = {guest::load_u32(base, device + 12168),
                               guest::load_u32(base, device + 12184)};
  for (uint32_t i = 0; i < 2; ++i) {
    if (current[i] != 0) {
      ctx.r3 = current[i];
      sub_826F4D38(ctx, base);
    }
    guest::store_u32(base, target + 12 + 4 * i, current[i]);
  }
  guest::copy_guest(base, target + 20, kContextViewport, 24);

  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = guest::load_u32(base, target);
  sub_82703438(ctx, base);
  ctx.r3 = device;
  ctx.r4 = guest::load_u32(base, target + 4);
  sub_82703768(ctx, base);

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t desc = frame.local(0x50);
  guest::fill_guest(base, desc, 0, 32);
  ctx.r3 = guest::load_u32(base, target + 8);
  ctx.r4 = 0;
  ctx.r5 = desc;
  sub_826F5BD0(ctx, base);
  guest::store_u32(base, kContextViewport, 0);
  guest::store_u32(base, kContextViewport + 4, 0);
  guest::store_u32(base, kContextViewport + 8, guest::load_u32(base, desc + 24));
  guest::store_u32(base, kContextViewport + 12, guest::load_u32(base, desc + 28));
  guest::store_u32(base, kContextViewport + 16,
                   guest::load_u32(base, velra::game::drawing_2d::kZeroValue));
  guest::store_u32(base, kContextViewport + 20,
                   guest::load_u32(base, velra::game::drawing_2d::kUnitValue));
  ctx.r3 = device;
  ctx.r4 = kContextViewport;
  sub_82703060(ctx, base);
}

namespace {

constexpr uint32_t kContextViewport = kRenderContext + 16;
constexpr uint32_t kMaxDepth = 0x82063DE0;
constexpr uint32_t kColourScaleVector = 0x823E7CD0;
constexpr uint32_t kColourBiasVector = 0x823E7CE0;

uint32_t device_word(uint8_t* base) { return guest::load_u32(base, kRenderContext + 72); }

void bind_targets(PPCContext& ctx, uint8_t* base, uint32_t colour, uint32_t depth) {
  const uint32_t device = device_word(base);
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = colour;
  sub_82703438(ctx, base);
  ctx.r3 = device;
  ctx.r4 = depth;
  sub_82703768(ctx, base);
}

// Clears the bound targets by `flags` with the float colour at `colour`, the
// far depth and stencil 0.
void clear(PPCContext& ctx, uint8_t* base, uint32_t flags, uint32_t colour) {
  ctx.r3 = device_word(base);
  ctx.r4 = flags;
  ctx.r5 = 0;
  ctx.r6 = colour;
  ctx.f1 = guest::load_f32(base, kMaxDepth);
  ctx.r8 = 0;
  sub_826F86D0(ctx, base);
}

}  // namespace

// Ends the redirection of the off-screen target r3: the picture is resolved
// into the target's texture (+8) with the render context's clear values, the
// saved render target, depth surface and viewport come back, and the saved
// references are released.
PPC_FUNC_IMPL(__imp__sub_824DC578) {
  const uint32_t target = r32(ctx.r3);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t vector = frame.local(0x50) & ~15u;
  ctx.r3 = vector;
  ctx.r4 = kRenderContext + 0x4E0 - 12;
  sub_8273BAC8(ctx, base);
  const auto& context = engine::render_context(base, kRenderContext);
  ctx.r3 = device_word(base);
  ctx.r4 = 0;
  ctx.r5 = 0;
  ctx.r6 = guest::load_u32(base, target + 8);
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = vector;
  ctx.f1 = context.clear_depth;
  guest::set_stack_arg<uint32_t>(base, frame.sp(), 9, context.clear_stencil);
  guest::set_stack_arg<uint32_t>(base, frame.sp(), 10, 0);
  sub_826F90B0(ctx, base);
  bind_targets(ctx, base, guest::load_u32(base, target + 12), guest::load_u32(base, target + 16));
  guest::copy_guest(base, kContextViewport, target + 20, 24);
  ctx.r3 = device_word(base);
  ctx.r4 = kContextViewport;
  sub_82703060(ctx, base);
  release_word(ctx, base, target + 12);
  release_word(ctx, base, target + 16);
}

// Redirects drawing into the off-screen target r3 and clears its colour,
// depth and stencil: the colour is packed colour 0 through the colour
// vectors, the depth the far value.
PPC_FUNC_IMPL(__imp__sub_824DC650) {
  sub_824DC440(ctx, base);
  guest::Frame frame(ctx, base, 0x80);
  const uint32_t colour = frame.local(0x50) & ~15u;
  for (uint32_t i = 0; i < 4; ++i) {
    const float scale = guest::load_f32(base, kColourScaleVector + 4 * i);
    const float bias = guest::load_f32(base, kColourBiasVector + 4 * i);
    guest::store_f32(base, colour + 4 * i, 1.0f * scale + bias);
  }
  clear(ctx, base, 0x3F, colour);
}

// Wraps the memory block r6 as a picture texture of r4 x r5 32-bit texels:
// the 52-byte header at r3 is filled and placed on the block, and the
// off-screen target that follows the header is built for it. Returns 1.
PPC_FUNC_IMPL(__imp__sub_824DC6D8) {
  const uint32_t header = r32(ctx.r3), memory = r32(ctx.r6);
  guest::Frame frame(ctx, base, 0x80);
  velra::game::render_helpers::describe_texture(ctx, base, frame.sp(), r32(ctx.r4), r32(ctx.r5), 4,
                                                kColourFormat, header);
  ctx.r3 = header;
  ctx.r4 = memory;
  sub_8286EE80(ctx, base);
  ctx.r3 = header + 52;
  ctx.r4 = header;
  sub_824DC338(ctx, base);
  ctx.r3 = 1;
}

// Sets up the 2D layer's depth-stencil surface for the draw pass. The flag
// word 0x82BF6E8C (also read by the pass) is the render context's resolve
// clear word while no movie plays, else 0; with it set, the depth surface
// to come back to is noted in 0x8340F048 and a screen-sized 24/8 depth
// surface behind a 32-bit colour buffer is made, bound and cleared.
PPC_FUNC_IMPL(__imp__sub_824DEF28) {
  constexpr uint32_t kSurfaceWord = 0x8340F350;
  constexpr uint32_t kFlagWord = 0x82BF6E8C;
  constexpr uint32_t kRestoreWord = 0x8340F048;
  constexpr uint32_t kOverride = 0x8398A408;
  guest::store_u32(base, kSurfaceWord, 0);
  const auto& context = engine::render_context(base, kRenderContext);
  const uint32_t resolve_word = context.clear_on_resolve;
  sub_826B0E30(ctx, base);
  const uint32_t flag = resolve_word & r32(ctx.r3);
  guest::store_u32(base, kFlagWord, flag);
  if (flag == 0) return;
  const uint32_t restore = guest::load_u32(base, kOverride) != 0
                               ? 0
                               : guest::load_u32(base, context.current_target + 0x118);
  guest::store_u32(base, kRestoreWord, restore);

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t width = guest::load_u32(base, kDisplayWidth);
  const uint32_t height = guest::load_u32(base, kDisplayHeight);
  const uint32_t params = frame.local(0x50);
  guest::store_u32(
      base, params,
      static_cast<uint32_t>((uint64_t{width} + 79) / 80 * ((uint64_t{height} + 15) / 16)));
  guest::store_u32(base, params + 4, 0);
  guest::store_u32(base, params + 8, 0);
  guest::set_stack_arg<uint32_t>(base, frame.sp(), 8, params);
  ctx.r3 = kRenderContext;
  ctx.r4 = width;
  ctx.r5 = height;
  ctx.r6 = kDepthFormat;
  ctx.r7 = 0;
  ctx.r8 = 0;
  ctx.r9 = 0;
  ctx.r10 = kSurfaceWord;
  sub_824DC2C8(ctx, base);
  const uint32_t device = device_word(base);
  ctx.r3 = device;
  ctx.r4 = guest::load_u32(base, kSurfaceWord);
  sub_82703768(ctx, base);
  const uint32_t colour = frame.local(0x60);
  guest::fill_guest(base, colour, 0, 16);
  clear(ctx, base, 0x30, colour);
}
