// The quadratic ease-out curve of the menu list's eased motions.
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

using namespace velra::game::screens;

// Ease-out: r3 = frame, r4 = duration, r5 = pair of floats {a, b}. With
// t = frame / duration clamped to FadeLow..FadeHigh and u = FadeHigh - t,
// f1 = a + (b - a)(FadeHigh - u^2), both products fused.
PPC_FUNC_IMPL(__imp__sub_8259A8A8) {
  const int32_t frame = static_cast<int32_t>(guest::r32(ctx.r3));
  const int32_t duration = static_cast<int32_t>(guest::r32(ctx.r4));
  const uint32_t pair = guest::r32(ctx.r5);
  const float low = fade_low(base);
  const float high = fade_high(base);
  float t = static_cast<float>(frame) / static_cast<float>(duration);
  if (t > high) {
    t = high;
  } else if (t < low) {
    t = low;
  }
  const float u = high - t;
  const float k = -guest::fma(u, u, -high);
  const float a = guest::load_f32(base, pair);
  const float b = guest::load_f32(base, pair + 4);
  ctx.f1 = guest::fma(b - a, k, a);
}
