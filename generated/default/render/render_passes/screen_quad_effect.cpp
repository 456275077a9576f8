// The screen-quad effect: shader pairs for a screen-aligned quad that the
// caller draws itself. The six shaders live in the render block 0x839849A4
// (+1376 .. +1396), made on first use from microcode in the game image.
// Modes 1 and 2 also bind the render block's texture on sampler 1 and the
// current scene capture on sampler 2 and set vertex constant c200.
#include "core/engine/render_context.h"
#include "core/engine/shader_state.h"

namespace {

using guest::r32;
using velra::game::engine::kRenderContext;
using velra::game::engine::kShaderStateCache;
using velra::game::engine::RenderContext;

constexpr uint32_t kRenderBlock = 0x839849A4;  // +0: the texture of sampler 1
constexpr uint32_t kVertexShaders = 0x83984F04;  // four words
constexpr uint32_t kPixelShaders = 0x83984F14;   // two words
constexpr uint32_t kConstantX = 0x83984F20;      // c200.x
constexpr uint32_t kZero = 0x823E9434;
constexpr uint32_t kVertexMicrocode[4] = {0x821E3DB0, 0x821E3EF0, 0x821E3FC8, 0x821E4278};
constexpr uint32_t kPixelMicrocode[2] = {0x821E4508, 0x821E45F8};
// Per mode: the vertex and pixel shader.
constexpr uint32_t kModeVertex[4] = {0, 2, 3, 1};
constexpr uint32_t kModePixel[4] = {0, 1, 1, 0};

// A sampler change under the render context's tracking rule.
bool track(uint8_t* base, uint32_t sampler, uint32_t type) {
  return velra::game::engine::record_sampler_change(guest::at<RenderContext>(base, kRenderContext), sampler, type);
}

void set_dirty(uint8_t* base, uint32_t word, uint64_t bits) {
  guest::store_u64(base, word, guest::load_u64(base, word) | bits);
}

// Texture on the sampler, addressing U and V clamp (2), linear filters.
void bind_screen_texture(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler, uint32_t texture) {
  ctx.r3 = device;
  ctx.r4 = sampler;
  ctx.r5 = texture;
  ctx.r6 = uint64_t{1} << (43 - sampler);
  sub_826F6F88(ctx, base);
  const uint32_t word0 = device + 1024 + 24 * sampler;
  for (uint32_t type = 1; type <= 2; ++type) {
    if (!track(base, sampler, type)) continue;
    const uint32_t shift = type == 1 ? 10 : 13;
    guest::store_u32(base, word0, (guest::load_u32(base, word0) & ~(7u << shift)) | (2u << shift));
    set_dirty(base, device + 16, uint64_t{1} << (43 - sampler));
  }
  if (track(base, sampler, 5)) {
    ctx.r3 = device, ctx.r4 = sampler, ctx.r5 = 1;
    sub_82702740(ctx, base);
  }
  if (track(base, sampler, 6)) {
    ctx.r3 = device, ctx.r4 = sampler, ctx.r5 = 1;
    sub_827025B8(ctx, base);
  }
}

}  // namespace

// Screen-quad effect: r3 = mode 0-3. Binds the mode's shader pair on the
// ShaderStateCache; modes 1 and 2 also set samplers 1 and 2 and c200.
PPC_FUNC_IMPL(__imp__sub_82554C58) {
  const uint32_t mode = r32(ctx.r3);
  if (guest::load_u32(base, kVertexShaders) == 0) {
    for (uint32_t i = 0; i < 4; ++i) {
      ctx.r3 = kRenderContext, ctx.r4 = kVertexMicrocode[i], ctx.r5 = kVertexShaders + 4 * i;
      sub_824B5B00(ctx, base);
    }
    for (uint32_t i = 0; i < 2; ++i) {
      ctx.r3 = kRenderContext, ctx.r4 = kPixelMicrocode[i], ctx.r5 = kPixelShaders + 4 * i;
      sub_824B5B60(ctx, base);
    }
  }
  if (mode > 3) return;  // outside the four-entry tables
  ctx.r3 = kShaderStateCache;
  ctx.r4 = guest::load_u32(base, kVertexShaders + 4 * kModeVertex[mode]);
  ctx.r5 = guest::load_u32(base, kPixelShaders + 4 * kModePixel[mode]);
  sub_8273EE30(ctx, base);
  if (mode != 1 && mode != 2) return;

  const auto& context = guest::at<RenderContext>(base, kRenderContext);
  const uint32_t device = context.device;
  bind_screen_texture(ctx, base, device, 1, guest::load_u32(base, kRenderBlock));
  bind_screen_texture(ctx, base, device, 2, context.front_buffers[context.front_index & 1]);
  const float z = guest::load_f32(base, kZero);
  const uint32_t c200 = device + 1792 + 16 * 200;
  guest::store_f32(base, c200, guest::load_f32(base, kConstantX));
  guest::store_f32(base, c200 + 4, z);
  guest::store_f32(base, c200 + 8, z);
  guest::store_f32(base, c200 + 12, z);
  set_dirty(base, device, uint64_t{1} << 13);
}
