// The separable blur: one pass along x or along y draws a screen-filling
// quad into a caller-given surface while sampling the source at four, six or
// eight offsets along its axis, then resolves the surface into a
// caller-given texture. Both directions are one engine with an axis.
#include "render/filter_passes/filter_passes.h"

using namespace velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
namespace ep = velra::game::effect_passes;
namespace platform = velra::platform;

namespace {

enum class Axis { kX, kY };

// Multipliers of the one-texel step per tap; tap 0 uses KA.
constexpr uint32_t kTapMultipliers[8] = {ep::kKA,    0x82200274, 0x821CE034, 0x823EBB40,
                                         0x823EC7D0, 0x82B497B8, 0x821CE358, 0x821CB134};
// Multiplier of c26 by tap count.
constexpr uint32_t kC26Multiplier8 = 0x8228BD50;
constexpr uint32_t kC26Multiplier6 = 0x821CD504;
constexpr uint32_t kC26Multiplier4 = 0x821CE354;

// Kernel of one direction: f1 = the source size along the axis. Binds the
// blur source on sampler 0, writes the tap offsets from c200 and c26 (none
// for a mode outside the table) and draws the quad.
void blur_kernel(PPCContext& ctx, uint8_t* base, Axis axis) {
  const float size = static_cast<float>(ctx.f1);
  guest::Frame frame(ctx, base, 0xA0);
  const uint32_t device = rh::gpu_device(base);
  set_texture(ctx, base, 0, guest::load_u32(base, kBlurSource));
  const uint32_t taps = blur_taps(blur_settings(base).mode);
  if (taps != 0) {
    const float k0 = guest::load_f32(base, ep::kK0);
    const float step = (guest::load_f32(base, ep::kK1) / size) * float{blur_settings(base).spread};
    const uint32_t array = frame.local(0x20);
    for (uint32_t i = 0; i < taps; ++i) {
      const float offset = guest::load_f32(base, kTapMultipliers[i]) * step;
      const uint32_t at = array + 16 * i;
      platform::d3d::store_float4(base, at, axis == Axis::kX ? offset : k0,
                                  axis == Axis::kY ? offset : k0, k0, k0);
    }
    ctx.r3 = device;
    ctx.r4 = 200;
    ctx.r5 = array;
    ctx.r6 = taps;
    ctx.r7 = taps == 4 ? 0x2000 : 0x3000;
    sub_826FA7D0(ctx, base);
    const uint32_t multiplier = taps == 8   ? kC26Multiplier8
                                : taps == 6 ? kC26Multiplier6
                                            : kC26Multiplier4;
    const float c26 = guest::load_f32(base, multiplier) * step;
    platform::d3d::write_pixel_constant(base, device, 26, axis == Axis::kX ? c26 : k0,
                                        axis == Axis::kY ? c26 : k0, k0, k0);
  }
  draw_screen_quad(ctx, base);
}

// One pass: r3 = source, r4 = destination texture, r5 = surface drawn into,
// r7 = pixel shader replacing the mode's (0 = the mode's).
void blur_pass(PPCContext& ctx, uint8_t* base, Axis axis) {
  const uint32_t source = guest::r32(ctx.r3), destination = guest::r32(ctx.r4);
  const uint32_t surface = guest::r32(ctx.r5), pixel = guest::r32(ctx.r7);
  guest::Frame frame(ctx, base, kPassLocals + 0x20);
  sub_8253EF08(ctx, base);
  guest::store_u32(base, kBlurSource, source);
  set_render_target(ctx, base, 0, surface);
  set_depth_surface(ctx, base, 0);
  const uint32_t desc = frame.local(kPassLocals);
  ctx.r3 = source;
  ctx.r4 = 0;
  ctx.r5 = desc;
  sub_826F5BD0(ctx, base);
  const auto& level = guest::at<platform::d3d::TextureLevelDesc>(base, desc);
  const uint32_t extent = axis == Axis::kX ? level.width : level.height;
  ctx.r3 = 0;
  ctx.r4 = pixel;
  sub_8253F488(ctx, base);
  ctx.f1 = static_cast<double>(static_cast<float>(extent));
  if (axis == Axis::kX) {
    sub_8253FB18(ctx, base);
  } else {
    sub_82540010(ctx, base);
  }
  set_sampler_filters(ctx, base, 0, 1);
  set_sampler_address_uv(base, 0, 2);
  resolve_with_clear_values(ctx, base, frame, 0, destination);
  rebind_render_targets(ctx, base);
}

}  // namespace

// Horizontal blur pass: r3 = source texture, r4 = destination texture, r5 =
// render-target surface, r6 not read, r7 = override pixel shader (0 = the
// mode's). The source may be the destination.
PPC_FUNC_IMPL(__imp__sub_8253EFE8) { blur_pass(ctx, base, Axis::kX); }

// Vertical blur pass: the same arguments, along y.
PPC_FUNC_IMPL(__imp__sub_8253F238) { blur_pass(ctx, base, Axis::kY); }

// Horizontal blur kernel: f1 = the source width; offsets in x.
PPC_FUNC_IMPL(__imp__sub_8253FB18) { blur_kernel(ctx, base, Axis::kX); }

// Vertical blur kernel: f1 = the source height; offsets in y.
PPC_FUNC_IMPL(__imp__sub_82540010) { blur_kernel(ctx, base, Axis::kY); }
