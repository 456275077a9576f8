// The screen composite: a tinted, zoomed full-screen copy of a texture
// blended over the bound target with one of the engine's blend presets.
#include <cmath>

#include "core/engine/render_context.h"
#include "render/filter_passes/filter_passes.h"

using namespace velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
namespace ep = velra::game::effect_passes;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kScreenQuadState = 0x83DC7748;
constexpr uint32_t kColourScale = 0x82289470;
constexpr uint32_t kVerticalInset = 0x823EBE58;
constexpr uint32_t kMatrix1 = 0x839BC1D0;
constexpr uint32_t kMatrix2 = 0x839BC210;

// row0 x p.x + row1 x p.y + row2 x p.z + row3 of a 4 x 4 matrix, in single
// precision in that order.
void transform(const uint8_t* base, uint32_t matrix, const float p[3], float out[4]) {
  for (uint32_t c = 0; c < 4; ++c) {
    const auto m = [&](uint32_t row) { return guest::load_f32(base, matrix + 16 * row + 4 * c); };
    out[c] = ((p[0] * m(0) + p[1] * m(1)) + p[2] * m(2)) + m(3);
  }
}

}  // namespace

// Screen composite: r3 = texture to draw (0 = the frame texture that is not
// the current one), r4 = texture to resolve the target into afterwards (0 =
// none). Reads ScreenCompositeParams (0x83984A60). Nothing is drawn or
// resolved without a texture.
PPC_FUNC_IMPL(__imp__sub_8253E608) {
  const uint32_t given = guest::r32(ctx.r3), resolve_into = guest::r32(ctx.r4);
  auto& context = engine::render_context(base, engine::kRenderContext);
  const uint32_t texture =
      given != 0 ? given : uint32_t{context.front_buffers[(context.front_index & 1) ^ 1]};
  if (texture == 0) return;
  guest::Frame frame(ctx, base, kPassLocals + 0x30);
  clear_vertex_boolean_1(ctx, base);
  set_render_states(ctx, base, {{96, 0}, {40, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}});
  set_texture(ctx, base, 0, texture);
  set_sampler_address_uv(base, 0, 1);
  set_sampler_filters(ctx, base, 0, 1);
  rh::set_sampler_mip_filter(base, rh::gpu_device(base), 0, 1);

  const auto& params = guest::at<ScreenCompositeParams>(base, kScreenCompositeParams);
  const float k0 = guest::load_f32(base, ep::kK0), k1 = guest::load_f32(base, ep::kK1);
  const float kv = guest::load_f32(base, kVerticalInset);
  const float s = params.inset;
  uint32_t packed = 0;
  const float k255 = guest::load_f32(base, kColourScale);
  constexpr uint32_t kShift[4] = {16, 8, 0, 24};  // red, green, blue, alpha
  for (uint32_t i = 0; i < 4; ++i)
    packed |= (static_cast<uint32_t>(guest::to_s32(float{params.tint[i]} * k255)) & 0xFF)
              << kShift[i];
  float u0, u1, v0, v1;
  if (params.mode != 1) {
    u0 = s;
    u1 = k1 - s;
    v0 = s * kv;
    v1 = k1 - s * kv;
  } else {
    const float p[3] = {params.point[0], params.point[1], params.point[2]};
    float t1[4], q[4];
    transform(base, kMatrix1, p, t1);
    transform(base, kMatrix2, t1, q);
    float x = k0, y = k0;
    if (!(q[3] == k0) && !std::isnan(q[3])) {
      const float r = k1 / q[3];
      x = q[0] * r;
      y = q[1] * r;
    }
    const float kvs = kv * s;
    u0 = s * (k1 + x);
    u1 = guest::fma(-s, k1 - x, k1);
    v0 = kvs * (k1 - y);
    v1 = guest::fma(-kvs, k1 + y, k1);
  }
  const uint32_t quad = frame.local(kPassLocals);
  const float values[8] = {k0,
                           k0,
                           static_cast<float>(display_width(base)),
                           static_cast<float>(display_height(base)),
                           u0,
                           v0,
                           u1,
                           v1};
  for (uint32_t i = 0; i < 8; ++i) guest::store_f32(base, quad + 4 * i, values[i]);
  guest::store_u32(base, quad + 32, packed);

  ctx.r3 = kScreenQuadState;
  sub_82746928(ctx, base);
  ctx.r3 = kScreenQuadState;
  ctx.r4 = params.blend_preset;
  ctx.r5 = ~uint64_t{0};
  sub_82746B28(ctx, base);
  ctx.r3 = kScreenQuadState;
  ctx.r4 = quad;
  sub_82746CC0(ctx, base);
  ctx.r3 = kScreenQuadState;
  sub_82746AA8(ctx, base);
  if (resolve_into != 0) resolve_with_clear_values(ctx, base, frame, 0, resolve_into);
}
