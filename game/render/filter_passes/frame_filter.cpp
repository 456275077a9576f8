// The frame filter pass and the colour levels pass: a copy of the frame drawn
// back over it through a pixel shader fed from FrameFilterParams or from the
// per-channel levels, optionally with a second texture.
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

// The pixel shader of the copy draw: the two-texture one when there is a
// second texture.
void bind_copy_shaders(PPCContext& ctx, uint8_t* base, uint32_t second) {
  bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
               guest::load_u32(base, second != 0 ? kPixelShaderTwo : kPixelShader));
}

// Copies render target 0 into the copy texture (no clear) and sets what the
// copy draw needs: alpha-blended over the frame without depth, stencil or
// culling, the copy on sampler 0, the second texture (if any) on sampler 1,
// the quad's vertex declaration.
void copy_frame_for_draw(PPCContext& ctx, uint8_t* base, const guest::Frame& frame,
                         uint32_t second) {
  const uint32_t copy = guest::at<FrameFilterParams>(base, kParams).copy_texture;
  resolve_with_clear_values(ctx, base, frame, 0, copy);
  set_render_states(ctx, base,
                    {{56, 0}, {96, 0}, {40, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 7}});
  bind_copy_sampler(ctx, base, 0, copy);
  if (second != 0) bind_copy_sampler(ctx, base, 1, second);
  platform::d3d::write_vertex_declaration(base, rh::gpu_device(base),
                                          guest::load_u32(base, kDeclaration));
}

// ChannelLevels: the remap of one colour channel.
struct ChannelLevels {
  be<float> in_low, in_high, gamma, out_low, out_high;
};
static_assert(sizeof(ChannelLevels) == 20);

// ColourLevelsBlock (0x83456760): the second texture, then red, green, blue.
struct ColourLevelsBlock {
  be<uint32_t> second_texture;
  ChannelLevels channel[3];
};
static_assert(sizeof(ColourLevelsBlock) == 64);

constexpr uint32_t kColourLevels = 0x83456760;
constexpr uint32_t kColourLevelsStrength = 0x83456724;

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
  bind_copy_shaders(ctx, base, second);
  clear_vertex_boolean_1(ctx, base);
  copy_frame_for_draw(ctx, base, frame, second);
  const uint32_t device = rh::gpu_device(base);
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

// Colour levels pass (pass-request bit 0x80), over the frame filter's
// shaders and copy texture: copies render target 0 and draws it back over
// the frame, each channel remapped from its input range through one over its
// gamma to its output range (c25-c29), at the strength 0x83456724 (c30.x).
// The registers are not read: the levels block 0x83456760 is. A zero gamma
// on any channel ends the pass once the states are set, before the
// constants and the draw.
PPC_FUNC_IMPL(__imp__sub_82544ED8) {
  guest::Frame frame(ctx, base, kPassLocals);
  const auto& levels = guest::at<ColourLevelsBlock>(base, kColourLevels);
  const uint32_t second = levels.second_texture;
  const float strength = guest::load_f32(base, kColourLevelsStrength);
  sub_82544618(ctx, base);
  bind_copy_shaders(ctx, base, second);
  copy_frame_for_draw(ctx, base, frame, second);
  const float z = guest::load_f32(base, ep::kK0);
  const auto& r = levels.channel[0];
  const auto& g = levels.channel[1];
  const auto& b = levels.channel[2];
  if (float{r.gamma} == z || float{g.gamma} == z || float{b.gamma} == z) return;
  const float k = guest::load_f32(base, ep::kK1);
  const uint32_t device = rh::gpu_device(base);
  platform::d3d::write_pixel_constant(base, device, 25, r.in_low, g.in_low, b.in_low, 0.0f);
  platform::d3d::write_pixel_constant(base, device, 26, r.in_high - r.in_low, g.in_high - g.in_low,
                                      b.in_high - b.in_low, 0.0f);
  platform::d3d::write_pixel_constant(base, device, 27, k / r.gamma, k / g.gamma, k / b.gamma,
                                      0.0f);
  platform::d3d::write_pixel_constant(base, device, 28, r.out_low, g.out_low, b.out_low, 0.0f);
  platform::d3d::write_pixel_constant(base, device, 29, r.out_high - r.out_low,
                                      g.out_high - g.out_low, b.out_high - b.out_low, 0.0f);
  platform::d3d::write_pixel_constant(base, device, 30, strength, 0.0f, 0.0f, 0.0f);
  select_shader_mode_0(ctx, base);
  draw_screen_quad(ctx, base);
}
