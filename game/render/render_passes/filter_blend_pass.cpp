// The full-frame filter and blend pass: the picture the scene stage drew
// into the half-resolution target is copied into the work texture, filtered
// five times by the screen composite, and blended over the frame's own
// target together with the current scene texture.
#include "render/filter_passes/filter_passes.h"
#include "render/render_passes/render_pass_records.h"

namespace {

namespace fp = velra::game::filter_passes;
namespace engine = velra::game::engine;
namespace d3d = velra::platform::d3d;
using velra::game::render_passes::set_tracked_sampler_state;
using namespace velra::game::render_helpers;

constexpr uint32_t kWorkTexture = 0x83984EB8;
constexpr uint32_t kVertexShader = 0x83984EBC;
constexpr uint32_t kPixelShader = 0x83984EC0;
constexpr uint32_t kInset = 0x82B8CD54;     // the composite's inset
constexpr uint32_t kStrength = 0x82B8CCDC;  // blend strength, pixel c30.x
constexpr uint32_t kClearValues = 0x82E28168;
constexpr uint32_t kFilterRounds = 5;

constexpr fp::RenderStateValue kBlendOver[] = {{56, 0}, {96, 0}, {40, 0}, {108, 0},
                                               {60, 1}, {80, 0}, {72, 6}, {76, 7}};

// One vertex of the blend quad {x, y, z, colour, u, v}.
struct ColourQuadVertex {
  guest::be<float> x, y, z;
  guest::be<uint32_t> colour;
  guest::be<float> u, v;
};
static_assert(sizeof(ColourQuadVertex) == 24);

// Texture on the sampler, linear filters and clamped addressing, each
// setting through the tracked step.
void bind_linear_clamped(PPCContext& ctx, uint8_t* base, uint32_t sampler, uint32_t texture) {
  set_sampler_texture(ctx, base, gpu_device(base), sampler, texture);
  set_tracked_sampler_state(ctx, base, sampler, kSamplerMagFilter, 1);
  set_tracked_sampler_state(ctx, base, sampler, kSamplerMinFilter, 1);
  set_tracked_sampler_state(ctx, base, sampler, kSamplerAddressU, 2);
  set_tracked_sampler_state(ctx, base, sampler, kSamplerAddressV, 2);
}

}  // namespace

// Full-frame filter and blend pass: no arguments, no result. Leaves the
// blend states, both samplers' settings, the clear values of 0x82E28168 in
// the render context and (after a draw) culling state 6 in place.
PPC_FUNC_IMPL(__imp__sub_8254B9F8) {
  auto& params = guest::at<fp::ScreenCompositeParams>(base, fp::kScreenCompositeParams);
  const float one = guest::load_f32(base, engine::kImageOne);
  const float zero = guest::load_f32(base, engine::kImageZero);
  params.mode = 0;
  params.inset = guest::load_f32(base, kInset);
  params.blend_preset = 0;
  for (auto& t : params.tint) t = one;
  for (auto& p : params.point) p = 0.0f;

  {
    guest::Frame frame(ctx, base, fp::kPassLocals);
    fp::resolve_with_clear_values(ctx, base, frame, 0, guest::load_u32(base, kWorkTexture));
  }
  for (uint32_t i = 0; i < kFilterRounds; ++i) {
    ctx.r3 = ctx.r4 = guest::load_u32(base, kWorkTexture);
    sub_8253E608(ctx, base);
  }
  for (uint32_t i = 0; i < 6; ++i) {
    guest::store_u32(base, fp::kClearRecord + 4 * i, guest::load_u32(base, kClearValues + 4 * i));
  }
  fp::rebind_render_targets(ctx, base);
  fp::bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
                   guest::load_u32(base, kPixelShader));
  sub_825550F8(ctx, base);
  const uint32_t device = gpu_device(base);
  write_vertex_declaration(base, device, guest::r32(ctx.r3));
  fp::set_render_states(ctx, base, kBlendOver);
  bind_linear_clamped(ctx, base, 0, velra::game::effect_passes::frame_texture(base));
  bind_linear_clamped(ctx, base, 1, guest::load_u32(base, kWorkTexture));
  d3d::write_pixel_constant(base, device, 30, guest::load_f32(base, kStrength), zero, zero, zero);

  const uint32_t out = begin_inline_vertices(ctx, base, device, kPrimitiveQuadList, 4, 24);
  if (out == 0) return;
  const float a = guest::load_f32(base, velra::game::render_passes::kImageMinusOne);
  const float corners[4][4] = {
      {a, one, zero, zero}, {a, a, zero, one}, {one, a, one, one}, {one, one, one, zero}};
  for (uint32_t i = 0; i < 4; ++i) {
    auto& vertex = guest::at<ColourQuadVertex>(base, out + 24 * i);
    vertex = {corners[i][0], corners[i][1], zero, 0xFFFFFFFFu, corners[i][2], corners[i][3]};
  }
  end_inline_vertices(base, device);
  set_render_state(ctx, base, 56, 6);
}
