// The two-texture effect: a shader pair that reads two textures, with
// samplers 10 and 11 and four pixel-shader constants set up for the caller,
// which then draws its own geometry. The five shaders of the set are made on
// first use; only the first vertex and the second pixel shader are bound here.
#include "core/engine/shader_state.h"
#include "render/effect_passes/effect_passes.h"
#include "render/render_helpers/render_helpers.h"

namespace {

using namespace velra::game::render_helpers;
namespace ep = velra::game::effect_passes;
namespace engine = velra::game::engine;
using guest::r32;

// The shader words and the microcode each is made from; a non-zero second
// word (a pixel shader) means the set exists.
struct ShaderWord {
  uint32_t word;
  uint32_t microcode;
  bool vertex;
};
constexpr ShaderWord kShaders[5] = {{0x83984960, 0x821FE8C0, true},
                                    {0x83984964, 0x821FEAE0, false},
                                    {0x83984968, 0x821FECC0, false},
                                    {0x8398496C, 0x821FF008, true},
                                    {0x83984970, 0x821FF250, false}};
constexpr uint32_t kSetMade = 0x83984964;
constexpr uint32_t kVertexShader = 0x83984960;
constexpr uint32_t kPixelShader = 0x83984968;

// A sampler of the effect: its texture, addressing U and V, linear filters
// and mip filter 1, each state under the sampler change rule.
void set_up_sampler(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler,
                    uint32_t texture, uint32_t addressing) {
  set_sampler_texture(ctx, base, device, sampler, texture);
  set_sampler_addressing(base, device, sampler, kSamplerAddressU, addressing);
  set_sampler_addressing(base, device, sampler, kSamplerAddressV, addressing);
  set_sampler_filter(ctx, base, sampler, kSamplerMagFilter, 1);
  set_sampler_filter(ctx, base, sampler, kSamplerMinFilter, 1);
  set_sampler_mip_filter(base, device, sampler, 1);
}

}  // namespace

// Makes the two-texture effect's five shaders once (the set counts as made
// while the word 0x83984964 is non-zero, so a failure of that one repeats all
// five on the next call).
PPC_FUNC_IMPL(__imp__sub_82532038) {
  if (guest::load_u32(base, kSetMade) != 0) return;
  for (const ShaderWord& s : kShaders) {
    ctx.r3 = engine::kRenderContext;
    ctx.r4 = s.microcode;
    ctx.r5 = s.word;
    if (s.vertex) {
      sub_824B5B00(ctx, base);
    } else {
      sub_824B5B60(ctx, base);
    }
  }
}

// Prepares a draw with the two-texture effect: r3 = texture of sampler 10
// (wrap addressing), r4 = texture of sampler 11 (clamp), f1 to f3 = the first
// three lanes of pixel constant c30. Binds the pair where the shader cache
// holds another, sets both samplers and writes c27 to c30. Draws nothing.
PPC_FUNC_IMPL(__imp__sub_825320C0) {
  const uint32_t first = r32(ctx.r3), second = r32(ctx.r4);
  const float a = static_cast<float>(ctx.f1), b = static_cast<float>(ctx.f2),
              c = static_cast<float>(ctx.f3);
  sub_82532038(ctx, base);
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kVertexShader);
  sub_8273EE98(ctx, base);
  ctx.r3 = engine::kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kPixelShader);
  sub_8273EEF0(ctx, base);

  const uint32_t device = gpu_device(base);
  set_up_sampler(ctx, base, device, 10, first, 0);
  set_up_sampler(ctx, base, device, 11, second, 2);

  const float z = guest::load_f32(base, ep::kK0), h = guest::load_f32(base, ep::kK1);
  velra::platform::d3d::write_pixel_constant(base, device, 30, a, b, c, h);
  velra::platform::d3d::write_pixel_constant(base, device, 29, z, h, z, z);
  velra::platform::d3d::write_pixel_constant(base, device, 27, z, h, z, 0.0f);
  velra::platform::d3d::write_pixel_constant(base, device, 28, z, z, z, 0.0f);
}
