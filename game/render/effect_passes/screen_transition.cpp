// The screen transition pass: one full-screen quad blending the effect texture
// and the frame texture under the transition's progress, and the countdown
// that ends the transition by applying the pending character value.
#include "render/effect_passes/screen_transition.h"

#include "core/engine/shader_state.h"
#include "render/effect_passes/particle_passes.h"

using namespace velra::game::effect_passes;
namespace rh = velra::game::render_helpers;

namespace {

constexpr uint32_t kKG = 0x821CE4BC;  // half the width of the blend edge
constexpr uint32_t kVertexShaderB = 0x83984990;
constexpr uint32_t kPixelShaderB = 0x83984998;

// Applies the pending value of the transition's subject character.
void apply_pending(PPCContext& ctx, uint8_t* base) {
  const uint32_t k = guest::load_u32(base, kTransitionSubject) & 0xFF;
  ctx.r3 = k;
  ctx.r4 = guest::load_u8(base, kTransitionPending + kTransitionPendingStride * k);
  sub_824BBA30(ctx, base);
}

// Draws the quad at progress p; false when the device gave no vertex space.
bool draw_transition(PPCContext& ctx, uint8_t* base, float p) {
  const uint32_t device = rh::gpu_device(base);
  const float a = image_f32(base, kK1), c = image_f32(base, kK0), g = image_f32(base, kKG);
  velra::game::engine::write_pixel_constant(base, 30, {p - g, p + g, c, c});
  set_render_states(
      ctx, base,
      {{56, 0}, {96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}});
  const uint32_t effect = guest::load_u32(base, kEffectShaderSet);
  const uint32_t frame = frame_texture(base);
  const bool rising = guest::load_u32(base, kTransitionDirection) == 0;
  rh::set_sampler_texture(ctx, base, device, 0, rising ? effect : frame);
  rh::set_sampler_texture(ctx, base, device, 1, rising ? frame : effect);
  for (uint32_t s = 0; s < 2; ++s) {
    set_sampler_filters(ctx, base, s, 1, 1);
    set_sampler_mip_filter(base, device, s, 2);
    set_sampler_address(base, device, s, 2, 2);
  }
  publish_identity_object(ctx, base);
  bind_shaders(ctx, base, guest::load_u32(base, kVertexShaderB),
               guest::load_u32(base, kPixelShaderB));
  uint32_t out = rh::begin_inline_vertices(ctx, base, device, rh::kPrimitiveQuadList, 4, 20);
  if (out == 0) return false;
  const float u = image_f32(base, kKA);
  const float quad[4][4] = {{u, a, c, c}, {a, a, a, c}, {a, u, a, a}, {u, u, c, a}};
  for (const auto& v : quad) {
    guest::store_f32(base, out + 0, v[0]);
    guest::store_f32(base, out + 4, v[1]);
    guest::store_f32(base, out + 8, c);
    guest::store_f32(base, out + 12, v[2]);
    guest::store_f32(base, out + 16, v[3]);
    out += 20;
  }
  rh::end_inline_vertices(base, device);
  return true;
}

}  // namespace

// The screen transition's frame: while the counter runs, draws the blend at
// progress 1 - n / L (direction 0) or n / L, then, unless the game is paused,
// counts down; the call in which the counter is or becomes 0 applies the
// pending character value. A frame without vertex space neither draws nor
// counts. A length of 0 ends a running transition at once (no draw, no
// division), like a counter that runs out.
PPC_FUNC_IMPL(__imp__sub_82534EE0) {
  sub_82532BD8(ctx, base);
  uint32_t n = guest::load_u32(base, kTransitionCounter);
  if (n != 0) {
    const int32_t length = static_cast<int32_t>(guest::load_u32(base, kTransitionLength));
    if (length == 0) {
      if (game_paused(base)) return;
      guest::store_u32(base, kTransitionCounter, 0);
      apply_pending(ctx, base);
      return;
    }
    const float q = static_cast<float>(static_cast<int32_t>(n)) / static_cast<float>(length);
    const bool rising = guest::load_u32(base, kTransitionDirection) == 0;
    if (!draw_transition(ctx, base, rising ? image_f32(base, kK1) - q : q)) return;
    n = guest::load_u32(base, kTransitionCounter);
  }
  if (game_paused(base)) return;
  if (n != 0) {
    guest::store_u32(base, kTransitionCounter, n - 1);
    if (n - 1 != 0) return;
  }
  apply_pending(ctx, base);
}
