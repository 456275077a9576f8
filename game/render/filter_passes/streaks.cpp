// The directional streak pass: a filtered picture smeared along four, five
// or six evenly spaced directions, three growing passes of a one-sided
// eight-tap filter each, and the directions merged in one draw.
#include <cmath>

#include "ppc/unbuilt_routine.h"
#include "render/filter_passes/filter_passes.h"

using namespace velra::game::filter_passes;
namespace rh = velra::game::render_helpers;
namespace ep = velra::game::effect_passes;
namespace platform = velra::platform;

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
  ctx.r3 = picture;
  ctx.r4 = 0;
  ctx.r5 = desc;
  sub_826F5BD0(ctx, base);
  const auto& level = guest::at<platform::d3d::TextureLevelDesc>(base, desc);
  const float wd = static_cast<float>(uint32_t{level.width});
  const float ht = static_cast<float>(uint32_t{level.height});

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
  const float attenuation =
      guest::load_f32(base, kAttenuationScale) *
      (((guest::load_f32(base, kAttenuationBias) + t) * guest::load_f32(base, kAttenuationFactor)) /
       (wd + ht));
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
      set_pixel_constants(ctx, base, 15, offsets, 0x1C00000000000000u);
      set_pixel_constants(ctx, base, 23, weights, 0x0700000000000000u);
      set_texture(ctx, base, 0, source);
      set_sampler_filters(ctx, base, 0, 1);
      set_sampler_address_uv(base, 0, 3);
      if (!draw_screen_quad(ctx, base)) return;
      resolve_with_clear_values(ctx, base, frame, 0, direction_texture);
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

// Directional smear of a 320 x 180 texture along one screen direction (three
// growing filter iterations, each resolved back into the texture). Not
// translated yet: reports its call and does nothing.
PPC_FUNC_IMPL(__imp__sub_82542648) { velra::game::unbuilt_routine(ctx, base, 0x82542648); }
