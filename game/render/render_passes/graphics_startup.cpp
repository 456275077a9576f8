// Start-up of the frame's render passes at graphics initialisation: the trail
// shaders, the small off-screen target and the sorted object draws' shader
// set. The frame's shared render targets, textures and the shadow-map target
// are made by the rest of this start-up, which is not built yet.
#include "core/engine/render_context.h"
#include "velra_pch.h"

namespace {

struct ShaderSlot {
  uint32_t microcode;
  uint32_t word;
};
constexpr ShaderSlot kTrailVertexShaders[] = {
    {0x821FF4C0, 0x8398494C}, {0x821FF5D0, 0x83984950}, {0x821FF688, 0x83984954}};
constexpr ShaderSlot kTrailPixelShaders[] = {{0x821FF740, 0x83984958}, {0x821FF8C0, 0x8398495C}};

constexpr uint32_t kSmallTargetWidth = 320;
constexpr uint32_t kSmallTargetHeight = 180;
constexpr uint32_t kSmallTargetRequest = 0x8343191C;

}  // namespace

// No arguments, no result. Creation failures leave their words 0, as the
// passes expect.
PPC_FUNC_IMPL(__imp__sub_8254B110) {
  using velra::game::engine::kRenderContext;
  for (const ShaderSlot& s : kTrailVertexShaders) {
    ctx.r3 = kRenderContext, ctx.r4 = s.microcode, ctx.r5 = s.word;
    sub_824B5B00(ctx, base);
  }
  for (const ShaderSlot& s : kTrailPixelShaders) {
    ctx.r3 = kRenderContext, ctx.r4 = s.microcode, ctx.r5 = s.word;
    sub_824B5B60(ctx, base);
  }
  ctx.r3 = kSmallTargetWidth, ctx.r4 = kSmallTargetHeight;
  sub_82532E50(ctx, base);
  sub_8253BA50(ctx, base);
  guest::store_u32(base, kSmallTargetRequest, 0);
}
