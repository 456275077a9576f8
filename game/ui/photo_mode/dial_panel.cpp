// The dial panel of the second camera (item 627) in the photo overlay: two
// fixed sprites submitted with the overlay, and a render callback run from the
// draw list that draws straight to the GPU in four passes: the pointer turned
// to the camera setting, a picture turned by the shots left (drawn into a
// 256 x 256 off-screen target and resolved into a texture), that texture
// combined with a second one, and an overlay texture on top.
//
// The callback's shaders, off-screen surface and texture are made once, on its
// first run, and kept for the rest of the game.
#include <array>

#include "core/engine/render_context.h"
#include "platform/d3d/d3d.h"
#include "render/effect_passes/effect_passes.h"
#include "render/filter_passes/texture_pool.h"
#include "render/render_helpers/render_helpers.h"
#include "ui/drawing_2d/draw_list.h"
#include "ui/photo_mode/overlay_sprite.h"
#include "ui/photo_mode/photo_controller.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::photo_mode;
namespace engine = velra::game::engine;
namespace ep = velra::game::effect_passes;
namespace rh = velra::game::render_helpers;
namespace fp = velra::game::filter_passes;
namespace d2 = velra::game::drawing_2d;

// ---- Objects made once ----
constexpr uint32_t kVertexShaderA = 0x839848C8;  // 0 until made: the creation test
constexpr uint32_t kVertexShaderB = 0x839848CC;
constexpr uint32_t kPixelShaderA = 0x839848D0;
constexpr uint32_t kPixelShaderB = 0x839848D4;
constexpr uint32_t kVertexCodeA = 0x822002F0;
constexpr uint32_t kVertexCodeB = 0x822003A8;
constexpr uint32_t kPixelCodeA = 0x82200460;
constexpr uint32_t kPixelCodeB = 0x82200548;
constexpr uint32_t kOffscreenHeader = 0x8341F9FC;
constexpr uint32_t kOffscreenTexture = 0x8341FA74;  // word: the texture passes 2 and 3 use
constexpr uint32_t kOffscreenSurface = 0x8341FA78;
constexpr uint32_t kOffscreenEdge = 256;
constexpr uint32_t kColourFormat = rh::kFormatColour32;

// ---- Data read by the callback ----
constexpr uint32_t kShotsLeft = kPhotoController + offsetof(PhotoModeController, shots);
constexpr uint32_t kDisplayMode = 0x834A3250;  // bit 0: widescreen
constexpr uint32_t kSheet = 24;
constexpr uint32_t kPointerFrame = 50, kSecondFrame = 51, kPictureFrame = 52, kOverlayFrame = 53;

// ---- Image floats ----
constexpr uint32_t kDegreesToRadians = 0x823EB8F8;
constexpr uint32_t kHalfFactor = 0x820BD90C;
constexpr uint32_t kUnit = 0x82063DE0;
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kPointerNear = 0x823EC844, kPointerFar = 0x82200E58;
constexpr uint32_t kPointerCentreX = 0x823EC840, kPointerCentreY = 0x823EC83C;
constexpr uint32_t kSqueezeCentre = 0x8219441C, kSqueezeFactor = 0x82E71AB4;
constexpr uint32_t kPointerTexHigh = 0x823EC838;
constexpr uint32_t kDegreesPerShot = 0x823EC834;
constexpr uint32_t kPictureNear = 0x823EC830, kPictureFar = 0x823EC82C;
constexpr uint32_t kTargetCentre = 0x823EB8B8;
constexpr uint32_t kTargetScaleX = 0x823EB868, kTargetScaleY = 0x823EC828;
constexpr uint32_t kTexHigh = 0x823EC824;
constexpr uint32_t kRectLeft = 0x823EBBB4, kRectTop = 0x823EC820, kRectBottom = 0x821947EC,
                   kRectRight = 0x823EC81C;
constexpr uint32_t kSpriteY = 0x823EC010;
constexpr int32_t kSpriteX = 946;

// The pointer's angle for settings 0 to 11, in degrees.
constexpr std::array<int32_t, 12> kPointerDegrees{360, 330, 300, 270, 240, 210,
                                                  180, 150, 120, 90,  60,  30};

// Render states of the pointer pass, in the order they are set.
constexpr std::array<std::array<uint32_t, 2>, 9> kPointerStates{
    {{56, 0}, {96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}}};

constexpr uint32_t kClearAll = 15;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr uint32_t kVertexSize = 20;
constexpr uint32_t kVertices = 4;

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

struct Point {
  float x, y;
};
using Quad = std::array<Point, 4>;

// The texture of a frame of sheet 24: its reference names a resource slot
// (high half) and an entry of that slot's table (low half).
uint32_t frame_texture(const uint8_t* base, uint32_t frame) {
  const uint32_t frames = guest::load_u32(base, d2::kSpriteBanks + 4 * kSheet);
  const uint32_t reference = guest::load_u32(base, frames + 12 * frame + 8);
  const uint32_t table = guest::load_u32(base, d2::kResourceSlotTable + 4 * (reference >> 16));
  return guest::load_u32(base, table + 8 * (reference & 0xFFFF));
}

// The rotation about Z of `radians` into the 64-byte buffer `matrix`.
void rotation(PPCContext& ctx, uint8_t* base, uint32_t matrix, float radians) {
  ctx.r3 = matrix;
  ctx.f1 = radians;
  sub_82417B28(ctx, base);
}

// Corners (near, near), (near, far), (far, far), (far, near) at z, turned as
// row vectors with w = 1 by the matrix and moved by (dx, dy).
Quad turned_corners(const uint8_t* base, uint32_t matrix, float near, float far, float z, float dx,
                    float dy) {
  auto m = [&](int row, int col) { return f32(base, matrix + 16 * row + 4 * col); };
  const Quad corners{{{near, near}, {near, far}, {far, far}, {far, near}}};
  Quad out{};
  for (size_t i = 0; i < 4; ++i) {
    const float x = corners[i].x, y = corners[i].y;
    const float tx = guest::fma(z, m(2, 0), guest::fma(y, m(1, 0), x * m(0, 0))) + m(3, 0);
    const float ty = guest::fma(z, m(2, 1), guest::fma(y, m(1, 1), x * m(0, 1))) + m(3, 1);
    out[i] = {tx + dx, ty + dy};
  }
  return out;
}

// On a 4:3 display the corners' x are squeezed about the screen centre.
void squeeze(const uint8_t* base, Quad& quad) {
  if ((guest::load_u32(base, kDisplayMode) & 1) != 0) return;
  const float centre = f32(base, kSqueezeCentre), factor = f32(base, kSqueezeFactor);
  for (Point& p : quad) p.x = guest::fma(p.x - centre, factor, centre);
}

struct Sampler {
  uint32_t index, texture;
};

// One quad of inline vertices: the shader pair bound, each sampler's texture
// and its three filters (1, under the sampler change rule), then four
// vertices {x, y, z, u, v} with corners 0 to 3 at (u, v) = (Z, Z), (Z, U),
// (U, U), (U, Z). False when no vertex block could be reserved.
bool draw_quad(PPCContext& ctx, uint8_t* base, uint32_t vertex_shader, uint32_t pixel_shader,
               std::initializer_list<Sampler> samplers, const Quad& clip, float high,
               void (*states)(PPCContext&, uint8_t*) = nullptr) {
  ep::bind_shaders(ctx, base, guest::load_u32(base, vertex_shader),
                   guest::load_u32(base, pixel_shader));
  if (states) states(ctx, base);
  for (const Sampler& s : samplers) {
    rh::set_sampler_texture(ctx, base, rh::gpu_device(base), s.index, s.texture);
    rh::set_sampler_filter(ctx, base, s.index, rh::kSamplerMagFilter, 1);
    rh::set_sampler_filter(ctx, base, s.index, rh::kSamplerMinFilter, 1);
    ep::set_sampler_mip_filter_rotated(base, rh::gpu_device(base), s.index, 1);
  }
  rh::write_vertex_declaration(base, rh::gpu_device(base), 0);
  const uint32_t device = rh::gpu_device(base);
  const uint32_t out =
      rh::begin_inline_vertices(ctx, base, device, rh::kPrimitiveQuadList, kVertices, kVertexSize);
  if (out == 0) return false;
  const float z = f32(base, kZero);
  const std::array<Point, 4> uv{{{z, z}, {z, high}, {high, high}, {high, z}}};
  for (uint32_t i = 0; i < kVertices; ++i) {
    const uint32_t at = out + kVertexSize * i;
    guest::store_f32(base, at, clip[i].x);
    guest::store_f32(base, at + 4, clip[i].y);
    guest::store_f32(base, at + 8, z);
    guest::store_f32(base, at + 12, uv[i].x);
    guest::store_f32(base, at + 16, uv[i].y);
  }
  rh::end_inline_vertices(base, rh::gpu_device(base));
  return true;
}

void pointer_states(PPCContext& ctx, uint8_t* base) {
  for (const auto& [state, value] : kPointerStates) rh::set_render_state(ctx, base, state, value);
}

// Display pixels to clip space over the half sizes hx and hy (y upwards).
Quad to_clip(const uint8_t* base, const Quad& pixels, float hx, float hy) {
  const float unit = f32(base, kUnit);
  const float sx = unit / hx, sy = unit / hy;
  Quad out{};
  for (size_t i = 0; i < 4; ++i) out[i] = {(pixels[i].x - hx) * sx, -((pixels[i].y - hy) * sy)};
  return out;
}

// The angle table's entry of a setting; a setting outside 0 to 11 wraps.
int32_t pointer_degrees(int32_t setting) {
  const int32_t index = ((setting % 12) + 12) % 12;
  return kPointerDegrees[static_cast<size_t>(index)];
}

// Binds the render context's render-target set again when it goes out of
// scope.
class FrameTargets {
 public:
  FrameTargets(PPCContext& ctx, uint8_t* base) : ctx_(ctx), base_(base) {}
  ~FrameTargets() {
    ctx_.r3 = engine::kRenderContext;
    sub_8273C720(ctx_, base_);
  }
  FrameTargets(const FrameTargets&) = delete;
  FrameTargets& operator=(const FrameTargets&) = delete;

 private:
  PPCContext& ctx_;
  uint8_t* base_;
};

}  // namespace

// Dial panel sprites: r3 = photo overlay record, r4 = horizontal offset. The
// panel's two fixed sprites (sheet 24, frames 48 and 49) at x = 946 + r4 in
// the overlay's layer.
PPC_FUNC_IMPL(__imp__sub_824F7970) {
  const uint32_t overlay = guest::r32(ctx.r3);
  const int32_t offset = static_cast<int32_t>(guest::r32(ctx.r4));
  guest::Frame frame(ctx, base, 144);
  const uint32_t item = frame.local(80);
  const float unit = f32(base, kUnit);
  const float x = static_cast<float>(kSpriteX + offset), y = f32(base, kSpriteY);
  const auto layer = static_cast<uint8_t>(guest::load_u32(base, overlay + 8));
  for (uint32_t sprite : {sprite_id(kSheet, 48), sprite_id(kSheet, 49)}) {
    submit_overlay_sprite(ctx, base, item, {sprite, x, y, layer, unit, unit, 0xFFFFFFFF});
  }
}

// Creation of the dial callback's objects, once: the two shader pairs, the
// 256 x 256 off-screen surface in EDRAM behind a display-sized colour buffer,
// and its texture placed at the start of the rewound render-texture pool.
// While vertex shader A could not be made, every call tries it all again.
PPC_FUNC_IMPL(__imp__sub_824F5090) {
  if (guest::load_u32(base, kVertexShaderA) != 0) return;
  guest::Frame frame(ctx, base, 128);
  const auto create = [&](uint32_t code, uint32_t out, void (*routine)(PPCContext&, uint8_t*)) {
    ctx.r3 = engine::kRenderContext;
    ctx.r4 = code;
    ctx.r5 = out;
    routine(ctx, base);
  };
  create(kVertexCodeA, kVertexShaderA, sub_824B5B00);
  create(kVertexCodeB, kVertexShaderB, sub_824B5B00);
  create(kPixelCodeA, kPixelShaderA, sub_824B5B60);
  create(kPixelCodeB, kPixelShaderB, sub_824B5B60);

  const auto& display = engine::present_params(base);
  const uint32_t params = frame.local(96);
  guest::store_u32(base, params, (display.width + 79) / 80 * ((display.height + 15) / 16));
  // The hierarchical-depth base (+4) is left as it is.
  guest::store_u32(base, params + 8, 0);
  guest::set_stack_arg(base, frame.sp(), 8, params);
  ctx.r3 = engine::kRenderContext;
  ctx.r4 = kOffscreenEdge;
  ctx.r5 = kOffscreenEdge;
  ctx.r6 = kColourFormat;
  ctx.r7 = 0;
  ctx.r10 = kOffscreenSurface;
  sub_824DC2C8(ctx, base);

  guest::store_u32(base, kOffscreenTexture, kOffscreenHeader);
  fp::rewind_texture_pool(base);
  const uint32_t desc = frame.local(112);
  auto& d = guest::at<fp::RenderTextureDesc>(base, desc);
  d.width = kOffscreenEdge;
  d.height = kOffscreenEdge;
  d.format = kColourFormat;
  d.keep = 0;
  ctx.r3 = desc;
  ctx.r4 = kOffscreenHeader;
  ctx.r5 = 0;
  sub_8253D470(ctx, base);
}

// Dial panel render callback, run by the draw list's executor (r3 = its
// argument, not read). Pass 1 draws the pointer turned to the camera setting;
// pass 2 draws the picture turned by the shots left into the cleared
// off-screen target, which is resolved into its texture; pass 3 draws that
// texture combined with frame 51's, pass 4 frame 53's overlay. A vertex block
// that cannot be reserved ends the drawing; the frame's render targets and
// the clear record are back in place on every path once pass 2 has begun.
PPC_FUNC_IMPL(__imp__sub_824F7A70) {
  sub_824F5090(ctx, base);
  guest::Frame frame(ctx, base, 256);
  const uint32_t matrix = frame.local(96);
  const uint32_t rectangle = frame.local(160);
  const uint32_t colour = frame.local(176);

  const uint32_t kind = guest::load_u32(base, kCameraKind);
  const auto setting = static_cast<int32_t>(guest::load_u32(base, kShutterSetting + 4 * kind));
  const float to_radians = f32(base, kDegreesToRadians);
  rotation(ctx, base, matrix, static_cast<float>(pointer_degrees(setting)) * to_radians);

  const auto& display = engine::present_params(base);
  const float half = f32(base, kHalfFactor);
  const float hx = half * static_cast<float>(display.width.get());
  const float hy = half * static_cast<float>(display.height.get());
  const float z = f32(base, kZero);

  Quad pointer = turned_corners(base, matrix, f32(base, kPointerNear), f32(base, kPointerFar), z,
                                f32(base, kPointerCentreX), f32(base, kPointerCentreY));
  squeeze(base, pointer);
  if (!draw_quad(ctx, base, kVertexShaderA, kPixelShaderA,
                 {{0, frame_texture(base, kPointerFrame)}}, to_clip(base, pointer, hx, hy),
                 f32(base, kPointerTexHigh), pointer_states))
    return;

  {
    // The off-screen pass: the clear record points at the target's own
    // rectangle until the resolve is done, and the frame's targets come back.
    // Declared first so that it runs last: the clear record is put back
    // before the frame's render targets are bound again.
    FrameTargets targets(ctx, base);
    ep::SavedClearRecord saved(base);
    ctx.r3 = rh::gpu_device(base);
    ctx.r4 = 0;
    ctx.r5 = guest::load_u32(base, kOffscreenSurface);
    sub_82703438(ctx, base);
    ctx.r3 = rh::gpu_device(base);
    ctx.r4 = 0;
    sub_82703768(ctx, base);

    auto& rc = engine::render_context(base, engine::kRenderContext);
    guest::store_u32(base, rectangle, 0);
    guest::store_u32(base, rectangle + 4, 0);
    guest::store_u32(base, rectangle + 8, kOffscreenEdge);
    guest::store_u32(base, rectangle + 12, kOffscreenEdge);
    rc.clear_params[0] = 1;
    rc.clear_params[1] = rectangle;
    rc.clear_params[2] = kClearAll;
    rc.clear_colour = kOpaqueBlack;
    ctx.r3 = rh::gpu_device(base);
    ctx.r4 = 1;
    ctx.r5 = rectangle;
    ctx.r6 = kClearAll;
    ctx.r7 = kOpaqueBlack;
    ctx.f1 = rc.clear_depth.get();
    ctx.r9 = rc.clear_stencil.get();
    sub_826F8610(ctx, base);

    const float shots = static_cast<float>(guest::load_u32(base, kShotsLeft));
    rotation(ctx, base, matrix, shots * f32(base, kDegreesPerShot) * to_radians);
    const float far = f32(base, kPictureFar);
    const Quad picture = turned_corners(base, matrix, f32(base, kPictureNear), far, z, far, far);
    const float centre = f32(base, kTargetCentre);
    const float sx = f32(base, kTargetScaleX), sy = f32(base, kTargetScaleY);
    Quad clip{};
    for (size_t i = 0; i < 4; ++i)
      clip[i] = {(picture[i].x - centre) * sx, (picture[i].y - centre) * sy};
    if (!draw_quad(ctx, base, kVertexShaderA, kPixelShaderA,
                   {{0, frame_texture(base, kPictureFrame)}}, clip, f32(base, kTexHigh)))
      return;

    ep::resolve_with_clear_values_at(ctx, base, frame, colour, 0,
                                     guest::load_u32(base, kOffscreenTexture));
  }

  const float left = f32(base, kRectLeft), top = f32(base, kRectTop);
  const float bottom = f32(base, kRectBottom), right = f32(base, kRectRight);
  Quad panel{{{left, top}, {left, bottom}, {right, bottom}, {right, top}}};
  squeeze(base, panel);
  const Quad clip = to_clip(base, panel, hx, hy);
  const float high = f32(base, kTexHigh);
  if (!draw_quad(
          ctx, base, kVertexShaderB, kPixelShaderB,
          {{0, guest::load_u32(base, kOffscreenTexture)}, {1, frame_texture(base, kSecondFrame)}},
          clip, high))
    return;
  draw_quad(ctx, base, kVertexShaderA, kPixelShaderA, {{0, frame_texture(base, kOverlayFrame)}},
            clip, high);
}
