// The render-effect shader set shared by the screen effects: two shader pairs
// made from the game image's microcode and a display-sized texture that
// receives copies of the finished picture.
#include <array>

#include "core/engine/render_context.h"
#include "guest.h"
#include "render/effect_passes/effect_passes.h"
#include "render/filter_passes/texture_pool.h"
#include "velra_pch.h"

namespace {

namespace ep = velra::game::effect_passes;
namespace fp = velra::game::filter_passes;

// RenderEffectShaderSet words: texture header pointer, then vertex shaders A
// and B, pixel shaders A and B. Vertex shader A is also the created gate.
constexpr uint32_t kEffectTextureWord = ep::kEffectShaderSet;
constexpr uint32_t kVertexShaderA = ep::kEffectShaderSet + 4;
constexpr uint32_t kEffectTexture = 0x834319A8;  // its platform texture header
constexpr uint32_t kEffectTextureFormat = 0x28280186;

struct ShaderSource {
  uint32_t microcode;
  uint32_t word;
  bool pixel;
};
constexpr std::array<ShaderSource, 4> kShaders = {{
    {0x821FE068, ep::kEffectShaderSet + 4, false},
    {0x821FE1D8, ep::kEffectShaderSet + 8, false},
    {0x821FE290, ep::kEffectShaderSet + 12, true},
    {0x821FE470, ep::kEffectShaderSet + 16, true},
}};

}  // namespace

// Creates the shared effect shader set once: no arguments, no result. Later
// calls return at once while vertex shader A exists; one the platform could
// not make leaves the gate 0, so the next call makes the whole set again. The
// texture takes the display size of the creating call and sits at the start
// of the freshly rewound render-texture pool, which it advances past.
PPC_FUNC_IMPL(__imp__sub_82532BD8) {
  if (guest::load_u32(base, kVertexShaderA) != 0) return;
  for (const ShaderSource& shader : kShaders) {
    ctx.r3 = velra::game::engine::kRenderContext;
    ctx.r4 = shader.microcode;
    ctx.r5 = shader.word;
    if (shader.pixel) {
      sub_824B5B60(ctx, base);
    } else {
      sub_824B5B00(ctx, base);
    }
  }
  guest::store_u32(base, kEffectTextureWord, kEffectTexture);
  fp::rewind_texture_pool(base);
  guest::Frame frame(ctx, base, 112);
  const uint32_t desc = frame.local(80);
  auto& d = guest::at<fp::RenderTextureDesc>(base, desc);
  d.width = guest::load_u32(base, ep::kDisplayWidth);
  d.height = guest::load_u32(base, ep::kDisplayHeight);
  d.format = kEffectTextureFormat;
  d.keep = 0;
  ctx.r3 = desc;
  ctx.r4 = kEffectTexture;
  ctx.r5 = 0;
  sub_8253D470(ctx, base);
}
