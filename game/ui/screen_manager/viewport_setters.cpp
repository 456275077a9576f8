// Viewport setters of the engine's render context: a rectangle in pixels, or
// one in the 2D layer's layout units converted to pixels.
#include "ui/screen_manager/screen_manager.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kRenderContext = 0x83DC4EE8;
constexpr uint32_t kViewport = kRenderContext + 16;  // X, Y, Width, Height, MinZ, MaxZ
constexpr uint32_t kDevice = kRenderContext + 72;
constexpr uint32_t kUnitScale = 0x821CE7D4;
constexpr uint32_t kUnitOffset = 0x821CE610;
constexpr uint32_t kUnitFactor = 0x82064494;

}  // namespace

using namespace velra::game::screens;

// Sets the viewport to X r3, Y r4, Width r5, Height r6 with the depth range
// FadeLow..FadeHigh: the render context keeps the record and the device gets
// it.
PPC_FUNC_IMPL(__imp__sub_8259A9C8) {
  const uint32_t words[] = {guest::r32(ctx.r3), guest::r32(ctx.r4), guest::r32(ctx.r5),
                            guest::r32(ctx.r6)};
  for (uint32_t i = 0; i < 4; ++i) guest::store_u32(base, kViewport + 4 * i, words[i]);
  guest::store_f32(base, kViewport + 16, fade_low(base));
  guest::store_f32(base, kViewport + 20, fade_high(base));
  ctx.r3 = guest::load_u32(base, kDevice);
  ctx.r4 = kViewport;
  sub_82703060(ctx, base);
}

// Sets the viewport from four floats at r3 {x, y, width, height} in layout
// units: each becomes (v x scale + offset) x factor, cut toward zero.
PPC_FUNC_IMPL(__imp__sub_8259A920) {
  const uint32_t rect = guest::r32(ctx.r3);
  const float scale = guest::load_f32(base, kUnitScale);
  const float offset = guest::load_f32(base, kUnitOffset);
  const float factor = guest::load_f32(base, kUnitFactor);
  int32_t pixels[4];
  for (int i = 3; i >= 0; --i) {
    const float v = guest::load_f32(base, rect + 4 * static_cast<uint32_t>(i));
    const float p = guest::fma(v, scale, offset);
    pixels[i] = guest::to_s32(p * factor);
  }
  ctx.r3 = guest::sign_extend(pixels[0]);
  ctx.r4 = guest::sign_extend(pixels[1]);
  ctx.r5 = guest::sign_extend(pixels[2]);
  ctx.r6 = guest::sign_extend(pixels[3]);
  sub_8259A9C8(ctx, base);
}
