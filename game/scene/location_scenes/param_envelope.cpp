// The envelope value of an animated parameter record: a cosine ramp that
// rises over the record's first span, holds, and falls back over its third.
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kHalf = 0x821CE398;       // H
constexpr uint32_t kPhaseSpan = 0x82064320;  // W
constexpr uint32_t kOne = 0x82063DE0;        // C
constexpr uint32_t kZero = 0x823E9434;

}  // namespace

// r3 = an AnimatedParamRecord; f1 = H x value(+0) x (cos(a) + C) at the
// record's time t (+44): a = (t / +24 - 1) x W before +24, the zero constant
// before +28, (t - +28) / (+32 - +28) x W before +32, else W. Single
// precision throughout.
PPC_FUNC_IMPL(__imp__sub_82614FC0) {
  const uint32_t record = guest::r32(ctx.r3);
  auto field = [&](uint32_t offset) { return guest::load_f32(base, record + offset); };
  const float t = field(44);
  const float w = guest::load_f32(base, kPhaseSpan);
  float a = w;
  if (t < field(24)) {
    a = (t / field(24) - 1.0f) * w;
  } else if (t < field(28)) {
    a = guest::load_f32(base, kZero);
  } else if (t < field(32)) {
    a = ((t - field(28)) / (field(32) - field(28))) * w;
  }
  const float c = velra::crt::math_cos(ctx, base, a);
  ctx.f1 = guest::load_f32(base, kHalf) * field(0) * (c + guest::load_f32(base, kOne));
}
