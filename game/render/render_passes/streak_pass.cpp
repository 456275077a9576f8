// The streak pass of a location scene: every streak item the per-frame
// updater marked is drawn as two camera-facing quads through its four points,
// textured and faded from opaque at P0 to 0x66 alpha at P3, added into the
// streak surface S over the composition of the pass's previous result T; S
// is then resolved into T, the frame's targets come back and T is filtered
// twice.
#include <cmath>

#include "core/engine/shader_state.h"
#include "render/effect_passes/effect_passes.h"
#include "render/filter_passes/filter_passes.h"
#include "render/render_helpers/render_helpers.h"
#include "render/render_passes/offscreen_targets.h"
#include "render/render_passes/render_pass_records.h"

namespace {

struct Vec4 {
  float x = 0, y = 0, z = 0;
};

namespace rp = velra::game::render_passes;
namespace rh = velra::game::render_helpers;
namespace fp = velra::game::filter_passes;
namespace engine = velra::game::engine;

// The streak record.
constexpr uint32_t kSurfaceWidth = 0x83459B04;
constexpr uint32_t kSurfaceHeight = 0x83459B08;
constexpr uint32_t kStreakTexture = 0x83459B0C;
constexpr uint32_t kStreakSurface = 0x83459B10;
constexpr uint32_t kDrawCount = 0x83459B14;
constexpr uint32_t kItems = 0x83459B20;
constexpr uint32_t kItemCount = 500;
constexpr uint32_t kItemBytes = 96;
constexpr uint32_t kItemDrawWord = 80;

constexpr uint32_t kStreakWidth = 0x82E71C90;
constexpr uint32_t kOwnComposition = 0x82E71CA0;
constexpr uint32_t kPatternElement = 40;
constexpr uint32_t kSecondTexture = 0x839849A4;
constexpr uint32_t kVertexShader = 0x8398498C;
constexpr uint32_t kPixelShader = 0x83984994;
constexpr uint32_t kCameraPosition = rp::kScenePlayer + 416;
constexpr uint32_t kCameraTarget = rp::kScenePlayer + 432;
constexpr uint32_t kHalf = 0x820BD90C;

// Filter settings of the two passes over T.
constexpr uint32_t kFilterMode = 2;
constexpr uint32_t kFilterDeviation = 0x821CE354;
constexpr uint32_t kFilterSpread = 0x821CE554;

constexpr uint32_t kClearFlags = 15;
constexpr uint32_t kVertexBytes = 24;
constexpr uint32_t kVerticesPerItem = 8;

constexpr fp::RenderStateValue kStates[] = {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1},
                                            {80, 0}, {72, 6}, {76, 1}, {56, 0}};

float f32(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

Vec4 load_point(const uint8_t* base, uint32_t at) {
  return {guest::load_f32(base, at), guest::load_f32(base, at + 4), guest::load_f32(base, at + 8)};
}
Vec4 sub(const Vec4& a, const Vec4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// v / |v| with the reciprocal square root refined by one Newton step; a
// vector of squared length exactly zero stays zero.
Vec4 normalised(const Vec4& v) {
  const float s = v.x * v.x + v.y * v.y + v.z * v.z;
  if (s == 0.0f) return {};
  float r = 1.0f / std::sqrt(s);
  r = r + 0.5f * r * (1.0f - s * r * r);
  return {v.x * r, v.y * r, v.z * r};
}

// w x (t x d), x, y and z.
Vec4 side(const Vec4& t, const Vec4& d, float w) {
  return {w * (t.y * d.z - t.z * d.y), w * (t.z * d.x - t.x * d.z), w * (t.x * d.y - t.y * d.x)};
}

void write_vertex(uint8_t* base, uint32_t out, const Vec4& p, uint32_t colour, float u, float v) {
  guest::store_f32(base, out, p.x);
  guest::store_f32(base, out + 4, p.y);
  guest::store_f32(base, out + 8, p.z);
  guest::store_u32(base, out + 12, colour);
  guest::store_f32(base, out + 16, u);
  guest::store_f32(base, out + 20, v);
}

// The eight vertices of one item at out.
void write_item(uint8_t* base, uint32_t out, uint32_t item, const Vec4& d, float w) {
  const Vec4 p0 = load_point(base, item), p1 = load_point(base, item + 16);
  const Vec4 p2 = load_point(base, item + 32), p3 = load_point(base, item + 48);
  const Vec4 a = side(normalised(sub(p1, p0)), d, w);
  const Vec4 b = side(normalised(sub(p2, p1)), d, w);
  const Vec4 c = side(normalised(sub(p3, p2)), d, w);
  const auto plus = [](const Vec4& p, const Vec4& s) {
    return Vec4{p.x + s.x, p.y + s.y, p.z + s.z};
  };
  const float k0 = f32(base, engine::kImageZero), k1 = f32(base, engine::kImageOne);
  const float kh = f32(base, kHalf);
  constexpr uint32_t kHead = 0xFFFFFFFF, kMiddle = 0xB2FFFFFF, kTail = 0x66FFFFFF;
  const struct {
    Vec4 p;
    uint32_t colour;
    float u, v;
  } vertices[kVerticesPerItem] = {{plus(p0, a), kHead, k0, k0},   {sub(p0, a), kHead, k1, k0},
                                  {sub(p1, b), kMiddle, k1, kh},  {plus(p1, b), kMiddle, k0, kh},
                                  {plus(p2, b), kMiddle, k0, kh}, {sub(p2, b), kMiddle, k1, kh},
                                  {sub(p3, c), kTail, k1, k1},    {plus(p3, c), kTail, k0, k1}};
  for (const auto& v : vertices) {
    write_vertex(base, out, v.p, v.colour, v.u, v.v);
    out += kVertexBytes;
  }
}

// The pattern texture: element 40 of the packed data block.
uint32_t pattern_texture(PPCContext& ctx, uint8_t* base) {
  ctx.r3 = kPatternElement;
  sub_82532B90(ctx, base);
  return guest::r32(ctx.r3);
}

void set_sampler(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t filter) {
  rp::set_tracked_sampler_state(ctx, base, sampler, rh::kSamplerMagFilter, filter);
  rp::set_tracked_sampler_state(ctx, base, sampler, rh::kSamplerMinFilter, filter);
  rp::set_tracked_sampler_state(ctx, base, sampler, rh::kSamplerMipFilter, 1);
  rp::set_tracked_sampler_state(ctx, base, sampler, rh::kSamplerAddressU, 1);
  rp::set_tracked_sampler_state(ctx, base, sampler, rh::kSamplerAddressV, 1);
}

}  // namespace

// Streak pass (no arguments): nothing while the updater counted no item to
// draw. The clear of S points the render context's clear record at the
// pass's own rectangle only for the clear; the record's words are given
// back before the pass goes on. The vertex block is sized for the N items
// counted, and no more than N items are written into it. Without vertex
// space the pass ends with S still bound.
PPC_FUNC_IMPL(__imp__sub_82550628) {
  const uint32_t count = guest::load_u32(base, kDrawCount);
  if (count == 0) return;
  const uint32_t texture = guest::load_u32(base, kStreakTexture);
  const uint32_t surface = guest::load_u32(base, kStreakSurface);
  guest::Frame frame(ctx, base, fp::kPassLocals + 0x20);
  const uint32_t device = rh::gpu_device(base);
  fp::set_render_target(ctx, base, 0, surface);
  fp::set_depth_surface(ctx, base, 0);
  {
    velra::game::effect_passes::SavedClearRecord saved(base);
    const uint32_t rectangle = frame.local(fp::kPassLocals);
    const uint32_t colour = frame.local(fp::kPassLocals + 16);
    fp::aim_clear_record(base, rectangle, guest::load_u32(base, kSurfaceWidth),
                         guest::load_u32(base, kSurfaceHeight));
    fp::clear_with_context_values(ctx, base, rectangle, colour);
  }
  fp::set_render_states(ctx, base, kStates);
  rh::set_sampler_texture(ctx, base, device, 0, pattern_texture(ctx, base));
  set_sampler(ctx, base, 0, 1);
  rh::set_sampler_texture(ctx, base, device, 1, guest::load_u32(base, kSecondTexture));
  set_sampler(ctx, base, 1, 0);
  sub_82532BD8(ctx, base);
  fp::bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
                   guest::load_u32(base, kPixelShader));
  {
    engine::Mat4 identity{};
    for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
    engine::pass_matrix(ctx, base, identity, 2);
    ctx.r3 = engine::kTransformSlots;
    ctx.r4 = 2;
    sub_82740E08(ctx, base);
  }

  uint32_t out = rh::begin_inline_vertices(ctx, base, device, rh::kPrimitiveQuadList,
                                           kVerticesPerItem * count, kVertexBytes);
  if (out == 0) return;
  const Vec4 d =
      normalised(sub(load_point(base, kCameraTarget), load_point(base, kCameraPosition)));
  const float w = f32(base, kStreakWidth);
  uint32_t written = 0;
  for (uint32_t i = 0; i < kItemCount && written < count; ++i) {
    const uint32_t item = kItems + kItemBytes * i;
    if (guest::load_u32(base, item + kItemDrawWord) == 0) continue;
    write_item(base, out, item, d, w);
    out += kVerticesPerItem * kVertexBytes;
    ++written;
  }
  rh::end_inline_vertices(base, device);
  rp::set_tracked_sampler_state(ctx, base, 1, rh::kSamplerMagFilter, 1);
  rp::set_tracked_sampler_state(ctx, base, 1, rh::kSamplerMinFilter, 1);

  guest::copy_guest(base, fp::kScreenCompositeParams, kOwnComposition, 48);
  ctx.r3 = texture;
  ctx.r4 = 0;
  sub_8253E608(ctx, base);
  fp::resolve_with_clear_values(ctx, base, frame, 0, texture);
  fp::rebind_render_targets(ctx, base);

  guest::store_u32(base, fp::kBlurFilterSettings, kFilterMode);
  guest::copy_guest(base, fp::kBlurFilterSettings + 4, kFilterDeviation, 4);
  guest::copy_guest(base, fp::kBlurFilterSettings + 8, kFilterSpread, 4);
  fp::run_filter_pass(ctx, base, sub_8253EFE8, texture, texture, surface);
  fp::run_filter_pass(ctx, base, sub_8253F238, texture, texture, surface);
}
