// The projected sprite pass (pass bit 0x400): one screen-aligned,
// alpha-blended quad centred on the screen projection of a world point. It
// samples a texture over plain 0..1 quad coordinates and a second one over
// the screen coordinates of its corners, pulled towards the centre by a
// magnification parameter; the picture may then be resolved into a texture.
#include <array>
#include <cmath>

#include "core/engine/shader_state.h"
#include "render/filter_passes/filter_passes.h"
#include "render/render_helpers/render_helpers.h"
#include "render/render_passes/offscreen_targets.h"
#include "render/render_passes/render_pass_records.h"

namespace {

namespace rp = velra::game::render_passes;
namespace fp = velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
namespace d3d = velra::platform::d3d;
using guest::be;

// The sprite's parameters, copied here by the dispatcher before the pass.
struct SpriteParams {
  be<uint32_t> texture;       // +0 sampler 1
  be<float> magnification;    // +4 k
  be<float> half_width;       // +8 in normalised device units
  be<float> half_height;      // +12
  be<uint32_t> blend_preset;  // +16 0 to 10
  uint8_t pad20[12];
  be<uint32_t> pixel_c30[4];  // +32 copied as they stand
  be<float> point[4];         // +48 world point; w is not used
};
static_assert(offsetof(SpriteParams, blend_preset) == 16);
static_assert(offsetof(SpriteParams, pixel_c30) == 32);
static_assert(sizeof(SpriteParams) == 64);
constexpr uint32_t kSpriteParams = 0x83984E50;

constexpr uint32_t kVertexShader = 0x83984E48;  // 0 until the first run made it
constexpr uint32_t kPixelShader = 0x83984E4C;
constexpr uint32_t kFallbackTexture = 0x83984E90;  // sampler 0 without a texture of its own
constexpr uint32_t kResolveTexture = 0x83459A2C;   // 0: no resolve
constexpr uint32_t kDeclaration = 0x83459A40;
constexpr uint32_t kSampler0Texture = 0x83459A44;

constexpr uint32_t kVertexMicrocode = 0x821EBBF0;
constexpr uint32_t kPixelMicrocode = 0x821EBD08;
constexpr uint32_t kDeclarationElements = 0x821EBE5C;

constexpr uint32_t kC0 = 0x823E9434, kC1 = 0x82063DE0, kC2 = 0x823EBE58, kC3 = 0x820BD90C;
constexpr uint32_t kScenePlayerView = rp::kScenePlayer + 224;
constexpr uint32_t kScenePlayerProjection = rp::kScenePlayer + 288;

constexpr uint32_t kVertexBytes = 28;  // x, y, z, u0, v0, u1, v1
constexpr uint32_t kPixelConstant = 30;

constexpr fp::RenderStateValue kStates[] = {{56, 0}, {96, 0}, {40, 0}, {108, 0}, {60, 1}, {80, 0}};

float image(const uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// p.x x row0 + p.y x row1 + p.z x row2 + row3 of the matrix at `m`, lane by
// lane in single precision.
std::array<float, 4> transform(const uint8_t* base, uint32_t m, float x, float y, float z) {
  std::array<float, 4> out{};
  for (uint32_t i = 0; i < 4; ++i) {
    const float sum = x * image(base, m + 4 * i) + y * image(base, m + 16 + 4 * i);
    out[i] = (sum + z * image(base, m + 32 + 4 * i)) + image(base, m + 48 + 4 * i);
  }
  return out;
}

// Clamped addressing and linear filtering of one sampler, each change under
// the render context's sampler change rule.
void bind_linear_clamped(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture) {
  rh::set_sampler_texture(ctx, base, rh::gpu_device(base), sampler, texture);
  rp::set_tracked_sampler_state(ctx, base, sampler, rh::kSamplerAddressU, 2);
  rp::set_tracked_sampler_state(ctx, base, sampler, rh::kSamplerAddressV, 2);
  rp::set_tracked_sampler_state(ctx, base, sampler, rh::kSamplerMagFilter, 1);
  rp::set_tracked_sampler_state(ctx, base, sampler, rh::kSamplerMinFilter, 1);
  rp::set_tracked_sampler_state(ctx, base, sampler, rh::kSamplerMipFilter, 1);
}

}  // namespace

// The pass of bit 0x400. r3 and r4 (the sampler-0 and resolve words) are
// read again from memory, so they do not matter. Makes its shaders and
// vertex declaration while the vertex shader word is 0; does nothing more
// without a sampler-0 texture (neither 0x83459A44 nor the fallback). A point
// whose clip w is c0 or not a number is drawn at (c0, c0). Leaves its
// shaders, states, blend preset, textures, samplers and declaration bound.
// No result.
PPC_FUNC_IMPL(__imp__sub_82548A20) {
  if (guest::load_u32(base, kVertexShader) == 0) {
    fp::create_vertex_shader(ctx, base, kVertexMicrocode, kVertexShader);
    fp::create_pixel_shader(ctx, base, kPixelMicrocode, kPixelShader);
    fp::create_declaration(ctx, base, kDeclarationElements, kDeclaration);
  }
  uint32_t texture0 = guest::load_u32(base, kSampler0Texture);
  if (texture0 == 0) texture0 = guest::load_u32(base, kFallbackTexture);
  if (texture0 == 0) return;

  const auto& params = guest::at<SpriteParams>(base, kSpriteParams);
  fp::bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
                   guest::load_u32(base, kPixelShader));
  fp::clear_vertex_boolean_1(ctx, base);
  fp::set_render_states(ctx, base, kStates);
  ctx.r3 = rh::kRenderHelperState;
  ctx.r4 = params.blend_preset;
  ctx.r5 = ~uint64_t{0};
  sub_82746B28(ctx, base);
  bind_linear_clamped(ctx, base, 0, texture0);
  bind_linear_clamped(ctx, base, 1, params.texture);

  const float c0 = image(base, kC0), c1 = image(base, kC1);
  const float c2 = image(base, kC2), c3 = image(base, kC3);
  const auto t =
      transform(base, kScenePlayerView, params.point[0], params.point[1], params.point[2]);
  const auto clip = transform(base, kScenePlayerProjection, t[0], t[1], t[2]);
  float sx = c0, sy = c0;
  if (!(clip[3] == c0) && !std::isnan(clip[3])) {
    const float r = c1 / clip[3];
    sx = clip[0] * r;
    sy = clip[1] * r;
  }

  const float k = params.magnification, hx = params.half_width, hy = params.half_height;
  const float x_left = sx - hx, x_right = sx + hx, y_top = sy + hy, y_bottom = sy - hy;
  const float a = (c1 - k * (c1 - sx)) - k * (sx + c1);
  const float b = k * (c1 - sy) * c2 + (k * (sy + c1) * c2 - c1);
  const float u_offset = k * (sx + c1), v_offset = k * (c1 - sy) * c2;
  auto u_of = [&](float x) { return guest::fma((x + c1) * a, c3, u_offset); };
  auto v_of = [&](float y) { return guest::fma((y - c1) * b, c3, v_offset); };

  fp::select_shader_mode_0(ctx, base);
  const uint32_t device = rh::gpu_device(base);
  rh::write_vertex_declaration(base, device, guest::load_u32(base, kDeclaration));
  guest::copy_guest(base, device + offsetof(d3d::GpuDevice, pixel_constants) + 16 * kPixelConstant,
                    kSpriteParams + offsetof(SpriteParams, pixel_c30), 16);
  d3d::device_record(base, device).constant_dirty |= d3d::constant_group_dirty_bit(kPixelConstant);

  const uint32_t out =
      rh::begin_inline_vertices(ctx, base, device, rh::kPrimitiveQuadList, 4, kVertexBytes);
  if (out == 0) return;
  const float vertices[4][7] = {
      {x_left, y_top, c0, u_of(x_left), v_of(y_top), c0, c0},
      {x_left, y_bottom, c0, u_of(x_left), v_of(y_bottom), c0, c1},
      {x_right, y_bottom, c0, u_of(x_right), v_of(y_bottom), c1, c1},
      {x_right, y_top, c0, u_of(x_right), v_of(y_top), c1, c0},
  };
  for (uint32_t v = 0; v < 4; ++v)
    for (uint32_t i = 0; i < 7; ++i)
      guest::store_f32(base, out + kVertexBytes * v + 4 * i, vertices[v][i]);
  rh::end_inline_vertices(base, device);

  const uint32_t destination = guest::load_u32(base, kResolveTexture);
  if (destination != 0) rp::resolve_with_context_clear(ctx, base, 0, destination);
}
