// The directional streak passes: a filtered picture smeared along four, five
// or six evenly spaced directions, three growing passes of a one-sided
// eight-tap filter each, and the directions merged in one draw; and the
// smear of one texture along a single direction, resolved back into itself.
#include <cmath>
#include <utility>

#include "render/filter_passes/filter_passes.h"

using namespace velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
namespace ep = velra::game::effect_passes;
namespace platform = velra::platform;
namespace engine = velra::game::engine;

namespace {

constexpr uint32_t kVertexShader = 0x83984AB4;
constexpr uint32_t kStreakShader = 0x83984AC0;
constexpr uint32_t kDeclaration = 0x83456428;
constexpr uint32_t kDirectionWords = 0x834566A8;
// Merge shader and weight of modes 0-2; other modes run six directions and
// merge as mode 0 does.
constexpr uint32_t kMergeShaders[3] = {0x83984AC4, 0x83984AC8, 0x83984ACC};
constexpr uint32_t kMergeWeights[3] = {0x823EB99C, 0x8228A5C0, 0x821CE554};

constexpr uint32_t kBaseVector = 0x83DC9CD0;
constexpr uint32_t kBaseVectorGuard = 0x83DC9CE0;
constexpr uint32_t kBaseGrey = 0x823EBC24;
constexpr uint32_t kTapColours = 0x83DC9B50;  // 3 rows x 8 float4
constexpr uint32_t kRowStep = 0x823EB984;

constexpr uint32_t kA = 0x82200B40, kB = 0x821CE85C, kC = 0x82194838, kD = 0x8228BBA8,
                   kE = 0x8228A5C0, kKc = 0x820BD90C;
constexpr uint32_t kInputColours[8][3] = {{kKc, kKc, kKc}, {kA, kB, kB},      {kC, kD, kD},
                                          {kKc, kE, kA},   {kE, kE, ep::kK1}, {kE, kD, kC},
                                          {kE, kA, kE},    {kD, kKc, kD}};

constexpr uint32_t kArcTangentArgument = 0x823EC7C8;  // double
constexpr uint32_t kAttenuationBias = 0x82064494;
constexpr uint32_t kAttenuationFactor = 0x82063E88;
constexpr uint32_t kAttenuationScale = 0x821CD6DC;
constexpr uint32_t kAttenuationBase = 0x823EC7C0;  // double
constexpr uint32_t kOffsetLimit = 0x821CD7A4;
constexpr uint32_t kGrowth = 0x821CE354;
constexpr uint32_t kAngleRange = 0x821E0854;

// The single-direction smear: its angle word, its tap table (three rows of
// eight base weights) and the weight factors of its two modes.
constexpr uint32_t kSmearAngle = 0x83431810;
constexpr uint32_t kSmearTaps = 0x83DC99D0;
constexpr uint32_t kSmearEvenWeight = 0x820021F0;
constexpr uint32_t kSmearFalloffWeight = 0x820BD90C;

double crt_call(PPCContext& ctx, uint8_t* base, void (*routine)(PPCContext&, uint8_t*), double x,
                double y = 0) {
  ctx.f1 = x;
  ctx.f2 = y;
  routine(ctx, base);
  return ctx.f1;
}

void set_pixel_constants(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t data,
                         uint64_t mask) {
  ctx.r3 = rh::gpu_device(base);
  ctx.r4 = first;
  ctx.r5 = data;
  ctx.r6 = 8;
  ctx.r7 = mask;
  sub_826FA8E0(ctx, base);
}

// Width and height of level 0 of a texture, as floats; the description goes
// to `desc`.
std::pair<float, float> texture_size(PPCContext& ctx, uint8_t* base, uint32_t texture,
                                     uint32_t desc) {
  ctx.r3 = texture;
  ctx.r4 = 0;
  ctx.r5 = desc;
  sub_826F5BD0(ctx, base);
  const auto& level = guest::at<platform::d3d::TextureLevelDesc>(base, desc);
  return {static_cast<float>(uint32_t{level.width}), static_cast<float>(uint32_t{level.height})};
}

// The tap fall-off exponent of a w x h texture: K3 x (K2 x (K1 + t) / (w + h)),
// t the arc tangent of the image's argument.
float exponent_scale(const uint8_t* base, float t, float width, float height) {
  return guest::load_f32(base, kAttenuationScale) *
         (((guest::load_f32(base, kAttenuationBias) + t) *
           guest::load_f32(base, kAttenuationFactor)) /
          (width + height));
}

// One filter iteration: the eight tap offsets (c15-c22) and weights
// (c23-c30), `source` on sampler 0 (linear, with the given addressing), a
// quad over the bound target resolved into `destination`. False when the
// quad got no vertex block (nothing is resolved then).
bool filter_into(PPCContext& ctx, uint8_t* base, const guest::Frame& frame, uint32_t offsets,
                 uint32_t weights, uint32_t source, uint32_t addressing, uint32_t destination) {
  set_pixel_constants(ctx, base, 15, offsets, 0x1C00000000000000u);
  set_pixel_constants(ctx, base, 23, weights, 0x0700000000000000u);
  set_texture(ctx, base, 0, source);
  set_sampler_filters(ctx, base, 0, 1);
  set_sampler_address_uv(base, 0, addressing);
  if (!draw_screen_quad(ctx, base)) return false;
  resolve_with_clear_values(ctx, base, frame, 0, destination);
  return true;
}

}  // namespace

// Directional streaks: r3 = the filtered picture. Draws into the bound
// target: for each direction three filter passes, each resolved into the
// direction's texture and read by the next, then one merge draw of all
// directions. A refused vertex reservation ends the routine at once.
PPC_FUNC_IMPL(__imp__sub_825419C8) {
  const uint32_t picture = guest::r32(ctx.r3);
  guest::Frame frame(ctx, base, kPassLocals + 0x120);
  const uint32_t offsets = frame.local(kPassLocals);
  const uint32_t weights = frame.local(kPassLocals + 0x80);
  const uint32_t desc = frame.local(kPassLocals + 0x100);
  const auto& settings = guest::at<StreakSettings>(base, kStreakSettings);
  const uint32_t mode = settings.mode;
  const uint32_t directions = mode == 1 ? 5 : mode == 2 ? 4 : 6;
  const uint32_t merge = mode <= 2 ? mode : 0;
  const float t = static_cast<float>(
      crt_call(ctx, base, sub_829ECC30, guest::load_f64(base, kArcTangentArgument)));
  const float k0 = guest::load_f32(base, ep::kK0), k1 = guest::load_f32(base, ep::kK1);
  const uint32_t guard = guest::load_u32(base, kBaseVectorGuard);
  if ((guard & 1) == 0) {
    guest::store_u32(base, kBaseVectorGuard, guard | 1);
    const float g = guest::load_f32(base, kBaseGrey);
    platform::d3d::store_float4(base, kBaseVector, g, g, g, k0);
  }
  const auto [wd, ht] = texture_size(ctx, base, picture, desc);

  // Input colours (in the offset array, whose blue and alpha they keep) and
  // the three rows of tap colours.
  const float spread = settings.spread;
  const float row_step = guest::load_f32(base, kRowStep);
  for (uint32_t j = 0; j < 8; ++j) {
    for (uint32_t c = 0; c < 3; ++c)
      guest::store_f32(base, offsets + 16 * j + 4 * c, guest::load_f32(base, kInputColours[j][c]));
    guest::store_f32(base, offsets + 16 * j + 12, k0);
    for (uint32_t q = 0; q < 3; ++q) {
      const float r = static_cast<float>(q + 1) * row_step;
      for (uint32_t c = 0; c < 4; ++c) {
        const float w = guest::load_f32(base, kBaseVector + 4 * c);
        const float cj = guest::load_f32(base, offsets + 16 * j + 4 * c);
        const float toward = cj + (w - cj) * r;
        guest::store_f32(base, kTapColours + 128 * q + 16 * j + 4 * c, w + (toward - w) * spread);
      }
    }
  }
  const float attenuation = exponent_scale(base, t, wd, ht);
  const float limit = guest::load_f32(base, kOffsetLimit);
  const float growth = guest::load_f32(base, kGrowth);
  const float kc = guest::load_f32(base, kKc);
  const double lum_base = guest::load_f64(base, kAttenuationBase);

  for (uint32_t d = 0; d < directions; ++d) {
    const float angle =
        float{settings.rotation} + (static_cast<float>(d) * guest::load_f32(base, kAngleRange)) /
                                       static_cast<float>(directions);
    const float sine = static_cast<float>(crt_call(ctx, base, sub_829ECE48, angle));
    const float cosine = static_cast<float>(crt_call(ctx, base, sub_829ECF20, angle));
    float step_x = float{settings.length} * (sine * (k1 / wd));
    float step_y = float{settings.length} * (cosine * (k1 / ht));
    float atten = attenuation;
    set_render_states(
        ctx, base,
        {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 0}, {56, 0}});
    const uint32_t direction_texture = guest::load_u32(base, kDirectionWords + 4 * d);
    uint32_t source = picture;
    for (uint32_t p = 0; p < 3; ++p) {
      for (uint32_t i = 0; i < 8; ++i) {
        const float fi = static_cast<float>(i);
        const float lum = static_cast<float>(
            crt_call(ctx, base, sub_829ED880, lum_base, static_cast<float>(fi * atten)));
        float ox = step_x * fi, oy = fi * step_y;
        const bool inside = std::fabs(ox) < limit && std::fabs(oy) < limit;
        if (!inside) ox = k0, oy = k0;
        guest::store_f32(base, offsets + 16 * i, ox);
        guest::store_f32(base, offsets + 16 * i + 4, oy);
        for (uint32_t c = 0; c < 4; ++c) {
          const float tap = guest::load_f32(base, kTapColours + 128 * (2 - p) + 16 * i + 4 * c);
          float weight = tap * lum * (static_cast<float>(p) + k1) * kc;
          if (!inside) weight = weight * k0;
          guest::store_f32(base, weights + 16 * i + 4 * c, weight);
        }
      }
      platform::d3d::write_vertex_declaration(base, rh::gpu_device(base),
                                              guest::load_u32(base, kDeclaration));
      bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
                   guest::load_u32(base, kStreakShader));
      if (!filter_into(ctx, base, frame, offsets, weights, source, 3, direction_texture)) return;
      source = direction_texture;
      step_x *= growth;
      step_y *= growth;
      atten *= growth;
    }
  }

  bind_shaders(ctx, base, guest::load_u32(base, kVertexShader),
               guest::load_u32(base, kMergeShaders[merge]));
  platform::d3d::write_pixel_constant(
      base, rh::gpu_device(base), 30,
      guest::load_f32(base, kMergeWeights[merge]) * float{settings.intensity}, k0, k0, k0);
  for (uint32_t d = 0; d < directions; ++d) {
    set_texture(ctx, base, d, guest::load_u32(base, kDirectionWords + 4 * d));
    set_sampler_address_uv(base, d, 1);
    set_sampler_filters(ctx, base, d, 1);
  }
  if (!draw_screen_quad(ctx, base)) return;
  for (uint32_t d = 0; d < directions; ++d) {
    set_texture(ctx, base, d, 0);
    set_sampler_filters(ctx, base, d, 1);
  }
}

// Directional smear: r3 = the texture (also the resolve destination), f2 =
// streak length L in texels, f3 = tap brightness b, r7 = mode (0 even
// weights, otherwise geometric fall-off); the angle is the float word
// 0x83431810, which is where the caller takes its f1 from. Three iterations,
// each an eight-tap quad over the bound target resolved back into the
// texture, the step and fall-off growing by G each time. Taps whose offset
// reaches the limit D are moved to the centre with weight zero. A refused
// vertex reservation ends the routine after that iteration's constants.
PPC_FUNC_IMPL(__imp__sub_82542648) {
  const uint32_t texture = guest::r32(ctx.r3);
  const float length = static_cast<float>(ctx.f2);
  const float brightness = static_cast<float>(ctx.f3);
  const uint32_t mode = guest::r32(ctx.r7);
  guest::Frame frame(ctx, base, kPassLocals + 0x120);
  const uint32_t offsets = frame.local(kPassLocals);
  const uint32_t weights = frame.local(kPassLocals + 0x80);
  const uint32_t desc = frame.local(kPassLocals + 0x100);

  sub_82540508(ctx, base);
  platform::d3d::write_vertex_declaration(base, rh::gpu_device(base),
                                          guest::load_u32(base, kDeclaration));
  const auto [wd, ht] = texture_size(ctx, base, texture, desc);
  for (uint32_t t = 0; t < 24; ++t)
    platform::d3d::store_float4(base, kSmearTaps + 16 * t, brightness, brightness, brightness,
                                0.0f);

  const float angle = guest::load_f32(base, kSmearAngle);
  const float cosine = static_cast<float>(crt_call(ctx, base, sub_829ECF20, angle));
  const float sine = static_cast<float>(crt_call(ctx, base, sub_829ECE48, angle));
  float step_x = (cosine / wd) * length;
  float step_y = (sine / ht) * length;
  const float t = static_cast<float>(
      crt_call(ctx, base, sub_829ECC30, guest::load_f64(base, kArcTangentArgument)));
  float falloff = exponent_scale(base, t, wd, ht);
  set_render_states(
      ctx, base,
      {{96, 0}, {40, 0}, {48, 0}, {108, 0}, {60, 1}, {80, 0}, {72, 6}, {76, 0}, {56, 0}});

  const float k0 = guest::load_f32(base, ep::kK0), k1 = guest::load_f32(base, ep::kK1);
  const float limit = guest::load_f32(base, kOffsetLimit);
  const float growth = guest::load_f32(base, kGrowth);
  const float even_weight = guest::load_f32(base, kSmearEvenWeight);
  const float falloff_weight = guest::load_f32(base, kSmearFalloffWeight);
  const double falloff_base = guest::load_f64(base, kAttenuationBase);
  for (uint32_t i = 0; i < 3; ++i) {
    for (uint32_t j = 0; j < 8; ++j) {
      const float fj = static_cast<float>(j);
      const float scale = mode == 0
                              ? even_weight
                              : static_cast<float>(crt_call(ctx, base, sub_829ED880, falloff_base,
                                                            static_cast<float>(fj * falloff)));
      float ox = fj * step_x, oy = fj * step_y;
      const bool inside = std::fabs(ox) < limit && std::fabs(oy) < limit;
      if (!inside) ox = k0, oy = k0;
      platform::d3d::store_float4(base, offsets + 16 * j, ox, oy, k0, k0);
      for (uint32_t c = 0; c < 4; ++c) {
        const float tap = guest::load_f32(base, kSmearTaps + 128 * (2 - i) + 16 * j + 4 * c);
        float weight = mode == 0 ? scale * tap
                                 : (((static_cast<float>(i) + k1) * scale) * tap) * falloff_weight;
        if (!inside) weight = weight * k0;
        guest::store_f32(base, weights + 16 * j + 4 * c, weight);
      }
    }
    ctx.r3 = engine::kShaderStateCache;
    ctx.r4 = guest::load_u32(base, kVertexShader);
    sub_8273EE98(ctx, base);
    ctx.r3 = engine::kShaderStateCache;
    ctx.r4 = guest::load_u32(base, kStreakShader);
    sub_8273EEF0(ctx, base);
    if (!filter_into(ctx, base, frame, offsets, weights, texture, 6, texture)) return;
    step_x *= growth;
    step_y *= growth;
    falloff *= growth;
  }
}
