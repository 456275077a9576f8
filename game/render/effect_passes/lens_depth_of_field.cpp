// The lens mode of the depth of field: a thin lens focused at the smoothed
// focus distance. A depth mask is drawn and blurred, the frame is blurred at
// quarter size into two levels, and a composite of the sharp frame, both
// levels and the mask by the lens's near and far limits of sharpness is
// resolved back into the frame texture.
#include <atomic>

#include <fmt/format.h>

#include "orun/logging.h"
#include "render/effect_passes/depth_of_field.h"

namespace {

using namespace velra::game::effect_passes;

constexpr uint32_t kLensScale = 0x82064494;
constexpr uint32_t kProjectionFactor = 0x8228A57C;
constexpr uint32_t kFarFocusFactor = 0x821CE7D4;
constexpr uint32_t kNearFocusFactor = 0x822895F4;
constexpr uint32_t kFloorStart = 0x8228BBA8;
constexpr uint32_t kFloorEnd = 0x821CE4A4;
constexpr uint32_t kFloorBase = 0x821CB0B8;
constexpr uint32_t kFloorSlope = 0x823EC7D4;
constexpr uint32_t kFloorScale = 0x821CE308;
constexpr uint32_t kRepeatScale = 0x823EC7D8;
constexpr uint32_t kMaskBlurValue = 0x823EB9E8;
constexpr uint32_t kMaskDeviation = 0x823BD028;
constexpr uint32_t kColourDeviation = 0x8228BD50;
constexpr uint32_t kWideDeviation = 0x821CE5A0;
constexpr uint32_t kHalf = 0x820BD90C;
constexpr uint32_t kMaskBlurVector = 0x83DC9CF0;
constexpr uint32_t kMaskBlurGuard = 0x83DC9D00;

// The repeat count grows without bound as the focus distance nears zero:
// the extra blur repeats are cut here so that a frame always ends.
constexpr uint32_t kMaxExtraRepeats = 16;
std::atomic<bool> g_cut_logged{false};

struct LensValues {
  float m, l, l2, k, u1, u2;
};

// The thin-lens values of the focus distance, with the projection scale of
// the current camera.
LensValues lens_values(PPCContext& ctx, uint8_t* base, float fc) {
  const float aperture = image_float(base, kLensAperture);
  const float t = static_cast<float>(lens_table_entry(base));
  sub_8258DCC0(ctx, base);
  const float p = static_cast<float>(static_cast<int32_t>(guest::r32(ctx.r3)));
  LensValues lens{};
  lens.m = image_float(base, kLensScale) * t;
  lens.l = image_float(base, kProjectionFactor) * p;
  lens.l2 = lens.l * lens.l;
  lens.k = lens.m * aperture;
  const float q = (fc * lens.m) * aperture;
  const float n = ((fc * fc) * lens.m) * aperture;
  lens.u1 = n / (lens.l2 - q);
  lens.u2 = n / (lens.l2 + q);
  return lens;
}

LensValues draw_mask(PPCContext& ctx, uint8_t* base, float fc) {
  const auto& resources = dof_resources(base);
  clamped_linear_sampler(ctx, base, 0, resources.scene_depth);
  set_states(ctx, base, {40, 48, 60, 96}, 0);
  bind_dof_shaders(ctx, base, kLensMaskShader);
  const LensValues lens = lens_values(ctx, base, fc);
  const float zero = image_float(base, kK0);
  pixel_constant(base, 28, image_float(base, kLensAperture), lens.m, lens.l, fc);
  pixel_constant(base, 29, zero, zero, guest::load_f32(base, kCameraNear),
                 guest::load_f32(base, kCameraFar));
  draw_screen_rectangle(ctx, base);
  resolve_to_texture(ctx, base, dof_resources(base).full_mask);
  wrap_sampler_direct(base, 0);
  wrap_sampler_direct(base, 1);
  set_states(ctx, base, {40, 48}, 1);
  return lens;
}

void blur_mask(PPCContext& ctx, uint8_t* base) {
  guest::store_u32(base, kBlurDeviation, guest::load_u32(base, kMaskDeviation));
  guest::store_u32(base, kBlurMode, 0);
  const uint32_t guard = guest::load_u32(base, kMaskBlurGuard);
  if ((guard & 1) == 0) {
    guest::store_u32(base, kMaskBlurGuard, guard | 1);
    const float zero = image_float(base, kK0);
    velra::platform::d3d::store_float4(base, kMaskBlurVector, image_float(base, kMaskBlurValue),
                                       zero, zero, zero);
  }
  pixel_constant(
      base, 25, guest::load_f32(base, kMaskBlurVector), guest::load_f32(base, kMaskBlurVector + 4),
      guest::load_f32(base, kMaskBlurVector + 8), guest::load_f32(base, kMaskBlurVector + 12));
  const auto& r = dof_resources(base);
  const uint32_t shader = r.pixel_shaders[kMaskBlurShader];
  const uint32_t quarter = r.quarter_mask, target = guest::load_u32(base, kQuarterMaskTarget);
  blur_pair(ctx, base, r.full_mask, r.quarter_width_mask,
            guest::load_u32(base, kQuarterWidthMaskTarget), quarter, target, shader);
  for (int i = 0; i < 3; ++i)
    blur_pair(ctx, base, quarter, quarter, target, quarter, target, shader);
}

// Extra blur repeats of the colour level: pairs of 16 and then 8 steps while
// the count above 16 lasts, at most kMaxExtraRepeats of them.
void extra_colour_repeats(PPCContext& ctx, uint8_t* base, int32_t repeats) {
  int64_t left = int64_t{repeats} - 16;
  uint32_t done = 0;
  while (left > 0) {
    if (done == kMaxExtraRepeats) {
      if (!g_cut_logged.exchange(true)) {
        ORUN_LOG_WARN(orun::GetCategoryLogger("render"),
                      "VELRA lens depth of field: {} blur repeats asked for, extra repeats cut "
                      "to {}",
                      repeats, kMaxExtraRepeats);
      }
      return;
    }
    const int64_t step = left >= 17 ? 16 : 8;
    guest::store_u32(base, kBlurSpread, guest::load_u32(base, kHalf));
    guest::store_u32(base, kBlurDeviation, guest::load_u32(base, kColourDeviation));
    const auto& r = dof_resources(base);
    const uint32_t quarter = r.quarter_colour_a,
                   target = guest::load_u32(base, kQuarterColourTarget);
    blur_pair(ctx, base, quarter, quarter, target, quarter, target, 0);
    left -= step;
    ++done;
  }
}

void blur_colour(PPCContext& ctx, uint8_t* base, uint32_t frame_tex, int32_t repeats) {
  guest::store_u32(base, kBlurDeviation, guest::load_u32(base, kColourDeviation));
  guest::store_u32(base, kBlurMode, 0);
  {
    const auto& r = dof_resources(base);
    blur_pair(ctx, base, frame_tex, r.quarter_width_colour,
              guest::load_u32(base, kQuarterWidthColourTarget), r.quarter_colour_a,
              guest::load_u32(base, kQuarterColourTarget), 0);
  }
  extra_colour_repeats(ctx, base, repeats);
  guest::store_u32(base, kBlurSpread, guest::load_u32(base, kHalf));
  guest::store_u32(base, kBlurDeviation, guest::load_u32(base, kWideDeviation));
  const auto& r = dof_resources(base);
  const uint32_t target = guest::load_u32(base, kQuarterColourTarget);
  blur_pair(ctx, base, r.quarter_colour_a, r.quarter_colour_b, target, r.quarter_colour_b, target,
            0);
}

void composite(PPCContext& ctx, uint8_t* base, uint32_t frame_tex, float fc,
               const LensValues& lens) {
  guest::store_u32(base, kBlurSpread, guest::load_u32(base, kK1));
  {
    const auto& r = dof_resources(base);
    const uint32_t textures[5] = {r.scene_depth, frame_tex, r.quarter_colour_a, r.quarter_colour_b,
                                  r.quarter_mask};
    for (uint32_t s = 0; s < 5; ++s) clamped_linear_sampler(ctx, base, s, textures[s]);
  }
  set_states(ctx, base, {40, 48, 60, 96}, 0);
  bind_dof_shaders(ctx, base, kLensCompositeShader);

  const float near_limit = fc - lens.u2;
  const float far_limit = fc + lens.u1;
  const float hyperfocal = lens.l2 / lens.k;
  const float far_focus = guest::fma(image_float(base, kFarFocusFactor), lens.u1, fc);
  float near_focus = -guest::fma(image_float(base, kNearFocusFactor), lens.u2, -fc);
  const float floor_start = image_float(base, kFloorStart);
  bool has_floor = true;
  float floor = image_float(base, kFloorBase);
  if (fc < floor_start) {
  } else if (fc < image_float(base, kFloorEnd)) {
    const float slope = image_float(base, kFloorSlope) * (fc - floor_start);
    floor = guest::fma(slope, image_float(base, kFloorScale), floor);
  } else {
    has_floor = false;
  }
  if (has_floor && floor > near_focus) near_focus = floor;
  const float zero = image_float(base, kK0);
  pixel_constant(base, 27, zero, near_focus, far_focus, hyperfocal);
  const float ratio =
      static_cast<float>(static_cast<double>(lens.l2) / static_cast<double>(lens.m));
  pixel_constant(base, 28, fc, ratio, near_limit, far_limit);
  pixel_constant(base, 29, lens.k, lens.l2, guest::load_f32(base, kCameraNear),
                 guest::load_f32(base, kCameraFar));
  draw_screen_rectangle(ctx, base);
  for (uint32_t s = 0; s < 5; ++s) wrap_sampler_tracked(ctx, base, s);
  set_states(ctx, base, {40, 48}, 1);
  resolve_to_texture(ctx, base, frame_tex);
}

}  // namespace

// Lens depth of field. The thin-lens values come from the smoothed focus
// distance Fc, the lens table entry T of the frame's selector, the projection
// scale P and the aperture A: M = scale x T, L = factor x P, u1 and u2 the
// far and near depth of the sharp zone ((Fc^2 M) A / (L^2 -+ Fc M A)). The
// number of extra colour blur repeats grows as L^2 / (Fc M) and is cut at
// kMaxExtraRepeats (logged once).
PPC_FUNC_IMPL(__imp__sub_82536C60) {
  sub_82536010(ctx, base);
  sub_82536B20(ctx, base);
  const uint32_t frame_tex = frame_texture(base);
  select_shader_mode_0(ctx, base);

  const float fc = guest::load_f32(base, kFocusCurrent);
  const LensValues lens = draw_mask(ctx, base, fc);
  blur_mask(ctx, base);
  const float b = image_float(base, kRepeatScale) * (lens.l2 / (fc * lens.m));
  const auto repeats = static_cast<int32_t>(static_cast<uint64_t>(guest::to_s64(b)));
  blur_colour(ctx, base, frame_tex, repeats);
  composite(ctx, base, frame_tex, fc, lens);
}
