// Screen texture blend pass: the frame so far is copied into the pass's own
// screen-sized texture and drawn back over the frame with a second texture
// on sampler 1 and a strength in pixel c30.x, alpha-blended.
#include "render/filter_passes/filter_passes.h"
#include "render/filter_passes/texture_pool.h"
#include "render/render_passes/render_pass_records.h"

namespace {

namespace rh = velra::game::render_helpers;
namespace fp = velra::game::filter_passes;
namespace rp = velra::game::render_passes;
namespace d3d = velra::platform::d3d;

constexpr uint32_t kSecondTexture = 0x8346AE78;  // sampler 1, bound even when 0
constexpr uint32_t kStrength = 0x8346AE80;       // c30.x
constexpr uint32_t kScreenTextureObject = 0x8346AE40;
constexpr uint32_t kScreenTexture = 0x8346AE74;  // points at the object
constexpr uint32_t kDeclaration = 0x8346AE7C;
constexpr uint32_t kVertexShader = 0x83984EFC;
constexpr uint32_t kPixelShader = 0x83984F00;
constexpr uint32_t kVertexMicrocode = 0x821E4838;
constexpr uint32_t kPixelMicrocode = 0x821E4928;
constexpr uint32_t kDeclarationElements = 0x821E3D8C;

constexpr fp::RenderStateValue kStates[] = {{56, 0}, {96, 0}, {40, 0}, {108, 0},
                                            {60, 1}, {80, 0}, {72, 6}, {76, 7}};

// Sampler s: U and V clamp, the given filters, mip filter 1.
void set_sampler(PPCContext& ctx, uint8_t* base, uint32_t device, uint32_t sampler) {
  rp::set_tracked_sampler_state(ctx, base, sampler, rh::kSamplerAddressU, 2);
  rp::set_tracked_sampler_state(ctx, base, sampler, rh::kSamplerAddressV, 2);
  fp::set_sampler_filters(ctx, base, sampler, 0);
  rh::set_sampler_mip_filter(base, device, sampler, 1);
}

}  // namespace

// Set-up of the blend pass: on first use (vertex shader word 0) makes the
// shaders and the declaration and places the screen texture in the rewound
// render-texture pool.
PPC_FUNC_IMPL(__imp__sub_82554428) {
  if (guest::load_u32(base, kVertexShader) != 0) return;
  guest::Frame frame(ctx, base, fp::kPassLocals);
  fp::create_vertex_shader(ctx, base, kVertexMicrocode, kVertexShader);
  fp::create_pixel_shader(ctx, base, kPixelMicrocode, kPixelShader);
  fp::create_declaration(ctx, base, kDeclarationElements, kDeclaration);
  guest::store_u32(base, kScreenTexture, kScreenTextureObject);
  fp::rewind_texture_pool(base);
  fp::place_texture(ctx, base, frame, fp::display_width(base), fp::display_height(base),
                    fp::kFormatColour32, 1, kScreenTextureObject);
}

// Screen texture blend pass (request bit 0x100). Reads its texture and
// strength words itself.
PPC_FUNC_IMPL(__imp__sub_82554500) {
  const float strength = guest::load_f32(base, kStrength);
  const uint32_t second = guest::load_u32(base, kSecondTexture);
  guest::Frame frame(ctx, base, fp::kPassLocals);
  sub_82554428(ctx, base);
  fp::bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
                   guest::load_u32(base, kPixelShader));
  fp::clear_vertex_boolean_1(ctx, base);
  const uint32_t screen = guest::load_u32(base, kScreenTexture);
  fp::resolve_with_clear_values(ctx, base, frame, 0, screen);
  fp::set_render_states(ctx, base, kStates);
  const uint32_t device = rh::gpu_device(base);
  rh::set_sampler_texture(ctx, base, device, 0, screen);
  rh::set_sampler_texture(ctx, base, device, 1, second);
  set_sampler(ctx, base, device, 0);
  set_sampler(ctx, base, device, 1);
  rh::write_vertex_declaration(base, device, guest::load_u32(base, kDeclaration));
  fp::select_shader_mode_0(ctx, base);
  const float zero = guest::load_f32(base, rh::kImageZero);
  d3d::write_pixel_constant(base, device, 30, strength, zero, zero, zero);
  if (!fp::draw_screen_quad(ctx, base)) return;
  fp::set_sampler_filters(ctx, base, 0, 1);
  fp::set_sampler_filters(ctx, base, 1, 1);
}
