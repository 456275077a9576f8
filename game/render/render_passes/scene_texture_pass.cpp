// The full-screen scene texture pass: one texture drawn over the whole bound
// target as a screen quad, blending off, through a fixed shader pair. Its
// callers hand it the current scene capture.
#include "render/filter_passes/filter_passes.h"
#include "render/render_passes/render_pass_records.h"

namespace {

namespace fp = velra::game::filter_passes;
using velra::game::render_passes::set_tracked_sampler_state;
using namespace velra::game::render_helpers;

constexpr uint32_t kVertexShader = 0x83984ECC;  // also the first-use flag
constexpr uint32_t kPixelShader = 0x83984ED0;
constexpr uint32_t kSecondPixelShader = 0x83984ED4;  // made alongside, not drawn with here
constexpr uint32_t kDeclaration = 0x83459AF0;

// Culling, alpha test, depth test, stencil and blending off; source one,
// destination zero.
constexpr fp::RenderStateValue kStates[] = {{56, 0}, {96, 0}, {40, 0}, {108, 0},
                                            {60, 0}, {80, 0}, {72, 4}, {76, 0}};

}  // namespace

// Creates the pass's shaders and vertex declaration once (while the word
// 0x83984ECC is 0); creation results are not tested.
PPC_FUNC_IMPL(__imp__sub_8254D9B0) {
  if (guest::load_u32(base, kVertexShader) != 0) return;
  fp::create_vertex_shader(ctx, base, 0x821EAF60, kVertexShader);
  fp::create_pixel_shader(ctx, base, 0x821EB050, kPixelShader);
  fp::create_pixel_shader(ctx, base, 0x821EB160, kSecondPixelShader);
  fp::create_declaration(ctx, base, 0x821E4254, kDeclaration);
}

// Full-screen scene texture pass: r3 = texture. Point-filtered, clamped on
// sampler 0 while it draws; sampler 0 is left linear. Without vertex room
// nothing is drawn and the filters stay point.
PPC_FUNC_IMPL(__imp__sub_8254DA30) {
  const uint32_t texture = guest::r32(ctx.r3);
  sub_8254D9B0(ctx, base);
  fp::bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
                   guest::load_u32(base, kPixelShader));
  fp::set_render_states(ctx, base, kStates);
  const uint32_t device = gpu_device(base);
  set_sampler_texture(ctx, base, device, 0, texture);
  set_tracked_sampler_state(ctx, base, 0, kSamplerAddressU, 2);
  set_tracked_sampler_state(ctx, base, 0, kSamplerAddressV, 2);
  set_tracked_sampler_state(ctx, base, 0, kSamplerMagFilter, 0);
  set_tracked_sampler_state(ctx, base, 0, kSamplerMinFilter, 0);
  write_vertex_declaration(base, device, guest::load_u32(base, kDeclaration));
  fp::select_shader_mode_0(ctx, base);
  if (!fp::draw_screen_quad(ctx, base)) return;
  set_tracked_sampler_state(ctx, base, 0, kSamplerMagFilter, 1);
  set_tracked_sampler_state(ctx, base, 0, kSamplerMinFilter, 1);
}
