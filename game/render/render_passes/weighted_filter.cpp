// Two-pass weighted filter: two full-screen passes over one source texture,
// each with its own shader pair of the shader set, each resolved into the
// destination. Two Gaussian tap weights, normalised on every call, go to the
// pixel shader.
#include <cmath>

#include "render/filter_passes/filter_passes.h"
#include "render/render_passes/render_pass_records.h"

namespace {

using guest::r32;
namespace rh = velra::game::render_helpers;
namespace fp = velra::game::filter_passes;
namespace d3d = velra::platform::d3d;
using velra::game::render_passes::kImageMinusOne;

// Guest float constants of the filter.
constexpr uint32_t kTapSpacing = 0x821CE4A4;   // k
constexpr uint32_t kExponent = 0x823EBC20;     // c
constexpr uint32_t kTexelStep = 0x823EC0C8;    // s
constexpr uint32_t kVertexValue = 0x821E2F24;  // v

// The shader set: vertex shaders of the passes, pixel shaders, declaration.
constexpr uint32_t kSetVertexShaders = 176;
constexpr uint32_t kSetPixelShaders = 200;
constexpr uint32_t kSetDeclaration = 224;

constexpr uint32_t kSampler = 10;
constexpr uint32_t kPrimitiveQuad = 5;
constexpr uint32_t kQuadBytes = 80;

// Frame: stack argument slots, the quad and the weight block.
constexpr uint32_t kFrameSize = 0x100;
constexpr uint32_t kQuad = 0x70;
constexpr uint32_t kWeights = 0xC0;  // c22, c23

constexpr fp::RenderStateValue kStates[] = {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 0},
                                            {80, 0}, {72, 4}, {76, 0}, {56, 0}};

}  // namespace

// Weighted filter: r3 = shader set, r4 = source texture, r5 = destination.
PPC_FUNC_IMPL(__imp__sub_82549CD0) {
  const uint32_t set = r32(ctx.r3), source = r32(ctx.r4), destination = r32(ctx.r5);
  guest::Frame frame(ctx, base, kFrameSize);
  const float k = guest::load_f32(base, kImageMinusOne);
  const float one = guest::load_f32(base, rh::kImageOne);
  const float zero = guest::load_f32(base, rh::kImageZero);
  const float quad[4][5] = {{k, one, zero, zero, zero},
                            {one, one, zero, one, zero},
                            {one, k, zero, one, one},
                            {k, k, zero, zero, one}};
  for (uint32_t i = 0; i < 20; ++i) {
    guest::store_f32(base, frame.local(kQuad) + 4 * i, quad[i / 5][i % 5]);
  }

  fp::set_render_states(ctx, base, kStates);
  const uint32_t device = rh::gpu_device(base);
  rh::set_sampler_addressing(base, device, kSampler, rh::kSamplerAddressU, 1);
  rh::set_sampler_addressing(base, device, kSampler, rh::kSamplerAddressV, 1);
  rh::set_sampler_filter(ctx, base, kSampler, rh::kSamplerMagFilter, 4);
  rh::set_sampler_filter(ctx, base, kSampler, rh::kSamplerMinFilter, 4);

  // Gaussian weights of the two taps, normalised so that k (w0 + w1) = 1.
  const float spacing = guest::load_f32(base, kTapSpacing);
  const float exponent = guest::load_f32(base, kExponent);
  float weights[2];
  float sum = zero;
  for (uint32_t i = 0; i < 2; ++i) {
    const float x = one + spacing * static_cast<float>(i);
    ctx.f1 = exponent * x * x;
    sub_829EEC88(ctx, base);
    weights[i] = static_cast<float>(ctx.f1);
    sum += spacing * weights[i];
  }
  const float scale = one / sum;
  for (float& weight : weights) weight *= scale;

  const float step = guest::load_f32(base, kTexelStep);
  d3d::write_pixel_constant(base, device, 20, step, zero, zero, step);
  d3d::write_pixel_constant(base, device, 21, zero, step, zero, zero);
  d3d::store_float4(base, frame.local(kWeights), weights[0], weights[1], zero, zero);
  d3d::store_float4(base, frame.local(kWeights) + 16, zero, zero, zero, zero);
  ctx.r3 = device;
  ctx.r4 = 22;
  ctx.r5 = frame.local(kWeights);
  ctx.r6 = 2;
  ctx.r7 = d3d::constant_group_dirty_bit(22);
  sub_826FA8E0(ctx, base);
  rh::write_vertex_c200(base, device, guest::load_f32(base, kVertexValue), zero, zero, zero);

  for (uint32_t pass = 0; pass < 2; ++pass) {
    fp::bind_shaders(ctx, base, guest::load_u32(base, set + kSetVertexShaders + 4 * pass),
                     guest::load_u32(base, set + kSetPixelShaders + 4 * pass));
    rh::write_vertex_declaration(base, device, guest::load_u32(base, set + kSetDeclaration));
    rh::set_sampler_texture(ctx, base, device, kSampler, source);
    const uint32_t out =
        rh::begin_inline_vertices(ctx, base, device, kPrimitiveQuad, 4, kQuadBytes / 4);
    if (out == 0) return;
    guest::copy_guest(base, out, frame.local(kQuad), kQuadBytes);
    rh::end_inline_vertices(base, device);
    d3d::resolve_render_target(ctx, base, frame.sp(), device, 0, destination, 0, 0, one, 0);
  }
}
