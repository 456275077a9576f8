// The display gamma ramp, its two setters and the per-pass fade step.
#include <cmath>

#include "core/display/display.h"

using namespace velra::game;

namespace {

// Stores f1, f2, f3 into one component of the three parameters and applies
// the rebuilt ramp to the device.
void set_component(PPCContext& ctx, uint8_t* base, uint32_t GammaParameter::*component) {
  const double values[3] = {ctx.f1, ctx.f2, ctx.f3};
  for (int i = 0; i < 3; ++i) {
    guest::store_f32(base, kGammaParameters[i].*component, static_cast<float>(values[i]));
  }
  sub_8258BF50(ctx, base);
  ctx.r3 = kGpuDevicePointer(base);
  ctx.r4 = 0;
  ctx.r5 = kGammaRamp;
  sub_82703A48(ctx, base);
}

}  // namespace

// Ramp builder: entry i = clamp(trunc(K5 x (pow(i x K3, G) x C + B))), with
// G = K1 / (gamma product), C = K4 x (K2 + contrast sum), B = K3 x brightness sum.
PPC_FUNC_IMPL(__imp__sub_8258BF50) {
  const float k1 = guest::load_f32(base, kConstOne);
  const float k2 = guest::load_f32(base, 0x822A77C4);
  const float k3 = guest::load_f32(base, 0x823EB940);
  const float k4 = guest::load_f32(base, 0x821CB190);
  const float k5 = guest::load_f32(base, 0x823EBB54);
  const auto& p = kGammaParameters;
  const float g =
      k1 / (guest::load_f32(base, p[0].settings) * guest::load_f32(base, p[0].presentation));
  const float c =
      k4 * (k2 + (guest::load_f32(base, p[1].settings) + guest::load_f32(base, p[1].presentation)));
  const float b =
      k3 * (guest::load_f32(base, p[2].settings) + guest::load_f32(base, p[2].presentation));
  for (uint32_t i = 0; i < 256; ++i) {
    const float x = static_cast<float>(i) * k3;
    ctx.f1 = x;
    ctx.f2 = g;
    sub_829ED880(ctx, base);
    const float power = static_cast<float>(ctx.f1);
    const float y = guest::fma(power, c, b);
    const float z = y * k5;
    const int32_t n = guest::to_s32(z);
    const uint16_t entry = n < 0 ? 0 : n > 65535 ? 65535 : static_cast<uint16_t>(n);
    for (uint32_t table = 0; table < 3; ++table) {
      guest::store_u16(base, kGammaRamp + 512 * table + 2 * i, entry);
    }
  }
}

// Presentation component (movies, fades): f1, f2, f3.
PPC_FUNC_IMPL(__imp__sub_8258BEA0) { set_component(ctx, base, &GammaParameter::presentation); }

// Settings component (brightness options): f1, f2, f3.
PPC_FUNC_IMPL(__imp__sub_8258BEF8) { set_component(ctx, base, &GammaParameter::settings); }

// Fade step: while the counter runs, every third step moves the presentation
// component toward the targets by the share counter / total; the last step
// applies the targets exactly.
PPC_FUNC_IMPL(__imp__sub_8258C070) {
  uint32_t e = kGammaFadeCounter(base);
  if (e == 0) return;
  const auto& p = kGammaParameters;
  const uint32_t total = kGammaFadeTotal(base);
  if (e % 3 == 0 && total != 0) {
    const float t = static_cast<float>(e) / static_cast<float>(total);
    const float u = guest::load_f32(base, kConstOne) - t;
    float next[3];
    for (int i = 0; i < 3; ++i) {
      const float toward = guest::load_f32(base, p[i].fade_target) * u;
      next[i] = guest::fma(guest::load_f32(base, p[i].presentation), t, toward);
    }
    ctx.f1 = next[0];
    ctx.f2 = next[1];
    ctx.f3 = next[2];
    sub_8258BEA0(ctx, base);
    e = kGammaFadeCounter(base);
  }
  e -= 1;
  kGammaFadeCounter(base) = e;
  if (e == 0) {
    ctx.f1 = guest::load_f32(base, p[0].fade_target);
    ctx.f2 = guest::load_f32(base, p[1].fade_target);
    ctx.f3 = guest::load_f32(base, p[2].fade_target);
    sub_8258BEA0(ctx, base);
  }
}
