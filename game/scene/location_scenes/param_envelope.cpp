// The fade envelope of a fade record: a cosine ramp that rises over the
// record's first span, holds, and falls back over its third.
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kHalf = 0x821CE398;       // H
constexpr uint32_t kPhaseSpan = 0x82064320;  // W
constexpr uint32_t kOne = 0x82063DE0;        // C
constexpr uint32_t kZero = 0x823E9434;

}  // namespace

// r3 = a fade record; f1 = H x (value(+0) x (cos(a) + C)) at the record's
// position t (+44): a = W x (t x (1 / +24)) - W (one fused step) before +24,
// the zero constant before +28, W x ((t - +28) x (1 / (+32 - +28))) before
// +32, else W (also for a NaN position). Single precision throughout.
PPC_FUNC_IMPL(__imp__sub_82614FC0) {
  const uint32_t record = guest::r32(ctx.r3);
  auto field = [&](uint32_t offset) { return guest::load_f32(base, record + offset); };
  const float t = field(44);
  const float w = guest::load_f32(base, kPhaseSpan);
  float a = w;
  if (field(24) > t) {
    const float q = t * (1.0f / field(24));
    a = guest::fma(w, q, -w);
  } else if (field(28) > t) {
    a = guest::load_f32(base, kZero);
  } else if (field(32) > t) {
    const float span = field(32) - field(28);
    const float into = t - field(28);
    a = w * (into * (1.0f / span));
  }
  const float c = velra::crt::math_cos(ctx, base, a);
  const float lifted = c + guest::load_f32(base, kOne);
  const float scaled = field(0) * lifted;
  ctx.f1 = guest::load_f32(base, kHalf) * scaled;
}
