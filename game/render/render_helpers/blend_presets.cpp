// Blend presets of the helper draws: a small number stands for a set of blend
// states (blend operation 80, source factor 72, destination factor 76 and, for
// preset 5, the blend factor 68), set through the render context's tracked
// setter. The preset is also stored in the RenderHelperState (+360), where the
// batcher and the shader selection read it back; presets 8 and 9 only store it.
#include "render/render_helpers/render_helpers.h"

using namespace velra::game::render_helpers;
using guest::r32;

namespace {

constexpr uint32_t kStateBlendEnable = 60;
constexpr uint32_t kStateBlendFactor = 68;
constexpr uint32_t kStateSourceBlend = 72;
constexpr uint32_t kStateDestinationBlend = 76;
constexpr uint32_t kStateBlendOperation = 80;

struct Preset {
  bool sets;
  uint32_t operation, source, destination;
};
// Presets 0 to 10.
constexpr Preset kPresets[11] = {
    {true, 0, 6, 7},  {true, 0, 1, 0},   {true, 0, 9, 7}, {true, 0, 6, 7},
    {true, 0, 6, 1},  {true, 0, 14, 15}, {true, 0, 6, 7}, {true, 3, 6, 1},
    {false, 0, 0, 0}, {false, 0, 0, 0},  {true, 0, 6, 7},
};

}  // namespace

// ---- Select a blend preset: r3 = RenderHelperState, r4 = preset, r5 = blend
// factor of preset 5. The preset is stored whatever its value; above 10 no
// state is set. No result.
PPC_FUNC_IMPL(__imp__sub_82746B28) {
  const uint32_t preset = r32(ctx.r4), factor = r32(ctx.r5);
  helper_state(base, r32(ctx.r3)).blend_preset = preset;
  if (preset > 10 || !kPresets[preset].sets) return;
  const Preset& p = kPresets[preset];
  set_render_state(ctx, base, kStateBlendOperation, p.operation);
  set_render_state(ctx, base, kStateSourceBlend, p.source);
  set_render_state(ctx, base, kStateDestinationBlend, p.destination);
  if (preset == 5) set_render_state(ctx, base, kStateBlendFactor, factor);
}

// ---- Blend reset: blending off, preset cleared, then the default operation
// and factors (add, source alpha, inverse source alpha). r3 = RenderHelperState.
PPC_FUNC_IMPL(__imp__sub_82746AA8) {
  const uint32_t state = r32(ctx.r3);
  set_render_state(ctx, base, kStateBlendEnable, 0);
  helper_state(base, state).blend_preset = 0;
  set_render_state(ctx, base, kStateBlendOperation, 0);
  set_render_state(ctx, base, kStateSourceBlend, 6);
  set_render_state(ctx, base, kStateDestinationBlend, 7);
}
