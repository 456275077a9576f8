// The screen-particle effect's GPU objects, made once on first use: four
// vertex and five pixel shaders, four vertex declarations, and a half-size
// accumulation target with the texture it is resolved into.
#include "render/effect_passes/screen_particles.h"

#include "render/effect_passes/particle_passes.h"

using namespace velra::game::effect_passes;

namespace {

constexpr uint32_t kFormatColour32 = 0x18280186;

void create_shader(PPCContext& ctx, uint8_t* base, bool pixel, uint32_t blob, uint32_t word) {
  ctx.r3 = velra::game::engine::kRenderContext;
  ctx.r4 = blob;
  ctx.r5 = word;
  if (pixel) {
    sub_824B5B60(ctx, base);
  } else {
    sub_824B5B00(ctx, base);
  }
}

}  // namespace

// Creates the screen-particle objects unless the gate word (VS1) is set. The
// accumulation target lies in EDRAM behind two display-sized 32-bit colour
// buffers. Creation results are not checked: a failed object leaves its word
// 0, and a failed VS1 makes the next call create the whole set again.
PPC_FUNC_IMPL(__imp__sub_82539668) {
  if (guest::load_u32(base, kScreenParticleVS1) != 0) return;
  const std::pair<uint32_t, uint32_t> vertex[] = {{0x821FC468, kScreenParticleVS0},
                                                  {0x821FC538, kScreenParticleVS1},
                                                  {0x821FC670, kScreenParticleVS2},
                                                  {0x821FC760, kScreenParticleVS3}};
  for (const auto& [blob, word] : vertex) create_shader(ctx, base, false, blob, word);
  const std::pair<uint32_t, uint32_t> pixel[] = {{0x821FC898, kScreenParticlePS0},
                                                 {0x821FCAF0, kScreenParticlePS1},
                                                 {0x821FCC08, kScreenParticlePS2},
                                                 {0x821FCF98, kScreenParticlePS3},
                                                 {0x821FD0A0, kScreenParticlePS4}};
  for (const auto& [blob, word] : pixel) create_shader(ctx, base, true, blob, word);
  const std::pair<uint32_t, uint32_t> declarations[] = {
      {0x821FD1B8, kScreenParticleDeclXyz},
      {0x821EBE8C, kScreenParticleDeclXyzUv},
      {0x821FD1D0, kScreenParticleDeclStart},
      {0x821EC14C, kScreenParticleDeclDistortion}};
  for (const auto& [list, word] : declarations) {
    ctx.r3 = velra::game::engine::kRenderContext;
    ctx.r4 = list;
    ctx.r5 = word;
    sub_82410D68(ctx, base);
  }

  const uint32_t width = guest::load_u32(base, kDisplayWidth);
  const uint32_t height = guest::load_u32(base, kDisplayHeight);
  const uint32_t width80 = (width + 79) / 80 * 80;
  const uint32_t height16 = (height + 15) & ~15u;
  const uint32_t edram_base = 2 * (width80 * height16 * 4 / 5120);

  guest::Frame frame(ctx, base, 0x80);
  const uint32_t params = frame.local(0x60);
  guest::store_u32(base, params + 0, edram_base);
  guest::store_u32(base, params + 4, 0);
  guest::store_u32(base, params + 8, 0);
  guest::set_stack_arg(base, frame.sp(), 8, params);
  ctx.r3 = velra::game::engine::kRenderContext;
  ctx.r4 = width >> 1;
  ctx.r5 = height >> 1;
  ctx.r6 = kFormatColour32;
  ctx.r7 = 0;
  ctx.r10 = kAccumulationSurface;
  sub_824DC2C8(ctx, base);

  ctx.r3 = velra::game::engine::kRenderContext;
  ctx.r4 = width >> 1;
  ctx.r5 = height >> 1;
  ctx.r6 = 1;
  ctx.r7 = 1;
  ctx.r8 = kFormatColour32;
  ctx.r9 = 0;
  ctx.r10 = kAccumulationTexture;
  sub_824B5A90(ctx, base);
}
