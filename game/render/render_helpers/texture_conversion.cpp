// The texture conversion step of the batch front-ends and the offscreen target
// it draws into.
//
// Quads of an 8-bit texture (level-0 format 0x28000102) are drawn from a
// 32-bit copy of it: the step draws the source with point sampling, through
// the two-texture shaders the texture set-up bound, into the conversion
// surface, resolves that into the conversion texture and binds the copy on
// sampler 0 with linear filtering, a texture-coordinate scale in vertex
// constant 200 and the default textured pixel shader. The copy is kept while
// the same source comes again (the conversion source word). Only a quad that
// maps the source about one texel to one pixel along at least one axis is
// drawn from the copy; any other quad is drawn from the source as it is.
//
// The step exists three times, one per caller, each with its own static quad
// block and guard word; they differ only in where the caller's fourth vertex
// lies.
#include <algorithm>
#include <cmath>

#include "core/engine/shader_state.h"
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::render_helpers;
using guest::r32;
using velra::game::engine::kRenderContext;
using velra::game::engine::kShaderStateCache;

namespace {

// Tolerance of the one-to-one test (image data right behind the first block).
constexpr uint32_t kEpsilonFloat = 0x82E72078;
// Largest conversion target in pixels: the 1 MiB block of 4-byte pixels.
constexpr uint32_t kMaxPixels = 262144;
constexpr uint32_t kPrimitiveTriangleStrip = 6;
constexpr uint32_t kRenderStateSixty = 60;

// One copy of the step: the caller's fourth vertex, its static quad block and
// its guard word.
struct Copy {
  uint32_t fourth_vertex;
  uint32_t quad_block;
  uint32_t guard;
};
constexpr Copy kMode1Copy{72, 0x82E72018, 0x83DC9D4C};
constexpr Copy kMode2Copy{96, 0x82E72080, 0x83DC9D48};
constexpr Copy kMode5Copy{72, 0x82E720E0, 0x83DC9D44};

void end_tracking(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kRenderContext;
  sub_8273C830(ctx, base);
}

// A filter of sampler 0, the only sampler the step changes.
void set_filter(PPCContext& ctx, uint8_t* base, uint32_t type, uint32_t value) {
  set_sampler_filter(ctx, base, 0, type, value);
}

// |span - |texels x texture span|| of one axis, in single precision.
float mismatch(float span, uint32_t texels, float texture_span) {
  return std::fabs(span - std::fabs(static_cast<float>(texels) * texture_span));
}

// Writes the static quad: vertex 0 is left as the image holds it (the
// origin), then (U, Z), (Z, V) and (U, V) with texture coordinates (O, Z),
// (Z, O) and (O, O). The constant fields are written once, under bit 0 of the
// guard word; the corners at every conversion.
void fill_static_quad(uint8_t* base, const Copy& copy, float u, float v) {
  const float zero = guest::load_f32(base, kImageZero), one = guest::load_f32(base, kImageOne);
  const uint32_t q = copy.quad_block;
  const uint32_t guard = guest::load_u32(base, copy.guard);
  if ((guard & 1) == 0) {
    guest::store_u32(base, copy.guard, guard | 1);
    // {vertex, field offset, value} of the constant parts.
    const struct {
      uint32_t vertex, field;
      float value;
    } fields[] = {{1, 4, zero}, {1, 8, zero}, {1, 16, one},  {1, 20, zero},
                  {2, 0, zero}, {2, 8, zero}, {2, 16, zero}, {2, 20, one},
                  {3, 8, zero}, {3, 16, one}, {3, 20, one}};
    for (const auto& f : fields) guest::store_f32(base, q + 24 * f.vertex + f.field, f.value);
    for (uint32_t vertex = 1; vertex < 4; ++vertex) {
      guest::store_u32(base, q + 24 * vertex + 12, 0xFFFFFFFFu);
    }
  }
  guest::store_f32(base, q + 24 * 1 + 0, u);
  guest::store_f32(base, q + 24 * 3 + 0, u);
  guest::store_f32(base, q + 24 * 2 + 4, v);
  guest::store_f32(base, q + 24 * 3 + 4, v);
}

// The step: r4 = level-0 description of the source, r5 = the caller's quad,
// r6 = the texture array (first word: the source), r7 = force word (non-zero:
// convert without the one-to-one test). r3 is not read.
void convert(PPCContext& ctx, uint8_t* base, const Copy& copy) {
  const uint32_t desc = r32(ctx.r4), quad = r32(ctx.r5), textures = r32(ctx.r6);
  const uint32_t force = r32(ctx.r7);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t w = guest::load_u32(base, desc + 24), h = guest::load_u32(base, desc + 28);

  // Vertical axis first, then horizontal; a NaN mismatch is not below the
  // tolerance.
  if (force == 0) {
    const uint32_t last = quad + copy.fourth_vertex;
    auto span = [&](uint32_t field) {
      return guest::load_f32(base, last + field) - guest::load_f32(base, quad + field);
    };
    const float epsilon = guest::load_f32(base, kEpsilonFloat);
    if (!(mismatch(span(4), h, span(20)) < epsilon) &&
        !(mismatch(span(0), w, span(16)) < epsilon)) {
      return;
    }
  }

  const uint32_t area = w * h;
  if (static_cast<int32_t>(area) <= 0) {
    end_tracking(ctx, base);
    return;
  }

  // The target keeps the source's longer side and never holds more than the
  // block's pixels.
  uint32_t tw = kConversionEdge, th = kConversionEdge;
  if (w > kConversionEdge || h > kConversionEdge) {
    if (w < h) {
      th = h;
      tw = static_cast<uint32_t>(guest::divw(kMaxPixels, static_cast<int32_t>(h)));
    } else {
      tw = w;
      th = static_cast<uint32_t>(guest::divw(kMaxPixels, static_cast<int32_t>(w)));
    }
  }

  const uint32_t source = guest::load_u32(base, textures);
  if (source != kConversionSource(base)) {
    auto& context = velra::game::engine::render_context(base, kRenderContext);
    if (context.tracking == 0) context.tracking = 1;
    set_render_state(ctx, base, kRenderStateSixty, 0);
    set_filter(ctx, base, kSamplerMagFilter, 0);
    set_filter(ctx, base, kSamplerMinFilter, 0);
    if (area > kMaxPixels) {
      end_tracking(ctx, base);
      return;
    }

    // The source plus a margin of at least two pixels, in steps of 8.
    const uint32_t rectangle = frame.local(0x70);
    const int32_t right = std::min(static_cast<int32_t>((w + 9) & ~7u), static_cast<int32_t>(tw));
    const int32_t bottom = std::min(static_cast<int32_t>((h + 9) & ~7u), static_cast<int32_t>(th));
    guest::store_u32(base, rectangle, 0);
    guest::store_u32(base, rectangle + 4, 0);
    guest::store_u32(base, rectangle + 8, static_cast<uint32_t>(right));
    guest::store_u32(base, rectangle + 12, static_cast<uint32_t>(bottom));
    ctx.r3 = rectangle;
    ctx.r4 = tw;
    ctx.r5 = th;
    sub_827481F8(ctx, base);

    // The 2D transform maps the back buffer onto the bound target, so a quad
    // reaching to (U, V) covers w x h pixels of it.
    const uint32_t screen_w = present_params(base).width, screen_h = present_params(base).height;
    const float u = static_cast<float>(screen_w * w) / static_cast<float>(tw);
    const float v = static_cast<float>(screen_h * h) / static_cast<float>(th);
    fill_static_quad(base, copy, u, v);
    // Drawn as a strip into the bound conversion surface (not at all when the
    // device gives no block); then resolved into the conversion texture,
    // described for tw x th in the 1 MiB block.
    copy_inline_vertices(ctx, base, kPrimitiveTriangleStrip, copy.quad_block, 4, 24);
    describe_conversion_texture(ctx, base, frame.sp(), tw, th);
    velra::platform::d3d::resolve_render_target(ctx, base, frame.sp(), gpu_device(base), rectangle,
                                                kConversionTexture(base), 0, 0,
                                                guest::load_f32(base, kImageZero), 0);

    sub_82748358(ctx, base);
    kConversionSource(base) = source;
    set_render_state(ctx, base, kRenderStateSixty, 1);
    end_tracking(ctx, base);
  }

  // Draw from the copy: the part of it the source fills, linear filtering and
  // the default textured pixel shader.
  const uint32_t device = gpu_device(base);
  const float zero = guest::load_f32(base, kImageZero);
  write_vertex_c200(base, device, static_cast<float>(w) / static_cast<float>(tw),
                    static_cast<float>(h) / static_cast<float>(th), zero, zero);
  set_sampler_texture(ctx, base, device, 0, kConversionTexture(base));
  set_filter(ctx, base, kSamplerMagFilter, 1);
  set_filter(ctx, base, kSamplerMinFilter, 1);
  ctx.r3 = kShaderStateCache;
  ctx.r4 = kPixelTextured(base);
  sub_8273EEF0(ctx, base);
}

}  // namespace

// ---- Bind the conversion surface as render target 0: r3 = rectangle {left,
// top, right, bottom} to clear, or 0 for the whole target; r4 = width, r5 =
// height. The surface is re-made at that size, no depth-stencil surface is
// bound (the one bound before is kept, with a reference, for the give-back)
// and the rectangle is cleared once. No result.
PPC_FUNC_IMPL(__imp__sub_827481F8) {
  const uint32_t rectangle = r32(ctx.r3), width = r32(ctx.r4), height = r32(ctx.r5);
  guest::Frame frame(ctx, base, 0x80);

  const uint32_t depth = velra::platform::d3d::device_record(base, gpu_device(base)).depth_stencil;
  if (depth != 0) {
    ctx.r3 = depth;
    sub_826F4D38(ctx, base);
  }
  kConversionSavedDepth(base) = depth;

  ctx.r3 = kConversionSurfaceRecord;
  sub_826264E0(ctx, base);
  ctx.r3 = kConversionSurfaceRecord;
  ctx.r4 = width;
  ctx.r5 = height;
  ctx.r6 = kFormatColour32;
  ctx.r7 = present_params(base).multisample;
  sub_82626478(ctx, base);

  const uint32_t device = gpu_device(base);
  ctx.r3 = device;
  ctx.r4 = 0;
  ctx.r5 = guest::load_u32(base, kConversionSurfaceRecord + 24);
  sub_82703438(ctx, base);
  ctx.r3 = device;
  ctx.r4 = 0;
  sub_82703768(ctx, base);

  // The clear colour is the packed colour 0 unpacked: every byte gives 1.0.
  const uint32_t colour = frame.local(0x50);
  velra::game::engine::packed_colour_to_floats(base, 0, colour);
  ctx.r3 = device;
  ctx.r4 = 15;
  ctx.r5 = rectangle;
  ctx.r6 = colour;
  ctx.r8 = 0;
  ctx.f1 = guest::load_f32(base, kImageOne);
  sub_826F86D0(ctx, base);
}

// ---- Conversion step of the draw-mode-1 front-end and the single quad
// (24-byte vertices).
PPC_FUNC_IMPL(__imp__sub_827484E8) { convert(ctx, base, kMode1Copy); }

// ---- Conversion step of the draw-mode-2 front-end (32-byte vertices).
PPC_FUNC_IMPL(__imp__sub_82749180) { convert(ctx, base, kMode2Copy); }

// ---- Conversion step of the draw-mode-5 front-end (24-byte vertices).
PPC_FUNC_IMPL(__imp__sub_827497F8) { convert(ctx, base, kMode5Copy); }
