// The frame filter pass: a copy of the frame drawn back over it through a
// pixel shader fed from FrameFilterParams, optionally with a second texture.
#include "ppc/unbuilt_routine.h"
#include "render/filter_passes/filter_passes.h"
#include "render/filter_passes/texture_pool.h"

using namespace velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
namespace ep = velra::game::effect_passes;
namespace platform = velra::platform;

using guest::be;

namespace {

// FrameFilterParams (0x83456710): floats A, B, X, C, D, E, the copy
// texture's header at +24, its address at +76, the second texture at +80.
struct FrameFilterParams {
  be<float> a, b, x, c, d, e;
  uint8_t copy_header[52];
  be<uint32_t> copy_texture;    // +76
  be<uint32_t> second_texture;  // +80
};
static_assert(offsetof(FrameFilterParams, copy_texture) == 76);
static_assert(offsetof(FrameFilterParams, second_texture) == 80);

constexpr uint32_t kParams = 0x83456710;
constexpr uint32_t kCopyHeader = kParams + 24;
constexpr uint32_t kDeclaration = 0x8345670C;
constexpr uint32_t kVertexShader = 0x83984AEC;
constexpr uint32_t kPixelShader = 0x83984AF0;
constexpr uint32_t kPixelShaderTwo = 0x83984AF4;

// Sampler s: clamped addressing, point filters, mip filter 1.
void bind_copy_sampler(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture) {
  set_texture(ctx, base, sampler, texture);
  set_sampler_address_uv(base, sampler, 2);
  set_sampler_filters(ctx, base, sampler, 0);
  velra::game::render_helpers::set_sampler_mip_filter(base, rh::gpu_device(base), sampler, 1);
}

}  // namespace

// Makes the frame filter's shaders, vertex declaration and display-size copy
// texture once (gate: the vertex shader word 0x83984AEC); the texture sits at
// the start of the rewound pool without advancing it.
PPC_FUNC_IMPL(__imp__sub_82544618) {
  if (guest::load_u32(base, kVertexShader) != 0) return;
  guest::Frame frame(ctx, base, kPassLocals);
  create_vertex_shader(ctx, base, 0x821EC598, kVertexShader);
  create_pixel_shader(ctx, base, 0x821EC688, kPixelShader);
  create_pixel_shader(ctx, base, 0x821EC968, kPixelShaderTwo);
  create_declaration(ctx, base, 0x821EAB94, kDeclaration);
  guest::store_u32(base, kParams + 76, kCopyHeader);
  rewind_texture_pool(base);
  place_texture(ctx, base, frame, display_width(base), display_height(base), kFormatColour32, 1,
                kCopyHeader);
}

// Frame filter pass (pass-request bit 0x40): copies render target 0 into the
// copy texture, sets the draw's states and, unless X equals the image's zero,
// writes c25-c30 from the parameters and draws one quad over the target.
PPC_FUNC_IMPL(__imp__sub_825446F8) {
  guest::Frame frame(ctx, base, kPassLocals);
  auto& params = guest::at<FrameFilterParams>(base, kParams);
  const uint32_t second = params.second_texture;
  const float e = params.e;
  sub_82544618(ctx, base);
  bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
               guest::load_u32(base, second != 0 ? kPixelShaderTwo : kPixelShader));
  clear_vertex_boolean_1(ctx, base);
  const uint32_t copy = params.copy_texture;
  resolve_with_clear_values(ctx, base, frame, 0, copy);
  set_render_states(ctx, base,
                    {{56, 0}, {96, 0}, {40, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}});
  bind_copy_sampler(ctx, base, 0, copy);
  if (second != 0) bind_copy_sampler(ctx, base, 1, second);
  const uint32_t device = rh::gpu_device(base);
  platform::d3d::write_vertex_declaration(base, device, guest::load_u32(base, kDeclaration));
  select_shader_mode_0(ctx, base);
  const float z = guest::load_f32(base, ep::kK0);
  const float x = params.x;
  if (x == z) return;
  const float a = params.a, b = params.b, c = params.c, d = params.d;
  const float k = guest::load_f32(base, ep::kK1) / x;
  const float ba = b - a, dc = d - c;
  platform::d3d::write_pixel_constant(base, device, 25, a, a, a, 0.0f);
  platform::d3d::write_pixel_constant(base, device, 26, ba, ba, ba, 0.0f);
  platform::d3d::write_pixel_constant(base, device, 27, k, k, k, 0.0f);
  platform::d3d::write_pixel_constant(base, device, 28, c, c, c, 0.0f);
  platform::d3d::write_pixel_constant(base, device, 29, dc, dc, dc, 0.0f);
  platform::d3d::write_pixel_constant(base, device, 30, e, 0.0f, 0.0f, 0.0f);
  draw_screen_quad(ctx, base);
}

// Full-frame colour correction (pass-request bit 0x80) over the frame
// filter's shaders and copy texture. Not translated yet: reports its call
// and does nothing.
PPC_FUNC_IMPL(__imp__sub_82544ED8) { velra::game::unbuilt_routine(ctx, base, 0x82544ED8); }
