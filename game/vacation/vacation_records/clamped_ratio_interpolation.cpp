// The clamped-ratio interpolations of the vacation screens' transitions: a
// frame count over a duration becomes a ratio, clamped to the image's lower
// and upper bound, that moves a value linearly from a start to an end. The
// list elements' slide fade uses the shared progress curve with the fade pair
// of the image.
#include <cstdint>

#include "guest.h"
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using guest::load_f32;

constexpr uint32_t kRatioLow = 0x823E9434;
constexpr uint32_t kRatioHigh = 0x82063DE0;
constexpr uint32_t kFadePair = 0x82BF6DE8;

// Slide parameters of a list: step time and step count.
constexpr uint32_t kStepTime = 0x10, kStepCount = 0x16;
// Direction byte of a list element: 1 entering, -1 leaving.
constexpr uint32_t kDirection = 0x1F;

// elapsed / duration in single precision, clamped to [low, high]. Infinities
// (a zero duration) clamp; 0 / 0 gives NaN, which no comparison catches and so
// passes through.
float clamped_ratio(const uint8_t* base, int32_t elapsed, int32_t duration) {
  float t = static_cast<float>(elapsed) / static_cast<float>(duration);
  const float high = load_f32(base, kRatioHigh);
  const float low = load_f32(base, kRatioLow);
  if (t > high) {
    t = high;
  } else if (t < low) {
    t = low;
  }
  return t;
}

// a + (b - a) x t, the difference rounded to single and the multiply-add fused.
float lerp(float a, float b, float t) { return guest::fma(b - a, t, a); }

// The fade pair's value at `frames` out of the step time (the shared curve).
double fade_at(PPCContext& ctx, uint8_t* base, int32_t frames, float step_time) {
  ctx.r3 = guest::sign_extend(frames);
  ctx.r4 = guest::sign_extend(guest::to_s32(step_time));
  ctx.r5 = kFadePair;
  ctx.r6 = 0;
  sub_8244EB40(ctx, base);
  return ctx.f1;
}

}  // namespace

// f1 = f1 + (f2 - f1) x the ratio r3 / r4 (signed) clamped to the image's
// bounds.
PPC_FUNC_IMPL(__imp__sub_826C4478) {
  const float t = clamped_ratio(base, static_cast<int32_t>(guest::r32(ctx.r3)),
                                static_cast<int32_t>(guest::r32(ctx.r4)));
  ctx.f1 = lerp(static_cast<float>(ctx.f1), static_cast<float>(ctx.f2), t);
}

// Fade factor of a list element that slides in or out: r3 = the element
// (direction byte +0x1F), r4 = the list's slide parameters (f32 step time
// +0x10, u8 step count +0x16), r5 = the signed frame. An entering element
// fades in over the step time before frame 0; a leaving one fades out once the
// frame passes (step count - 1) step times. f1 = the upper bound where no fade
// applies.
PPC_FUNC_IMPL(__imp__sub_826C5920) {
  const auto direction = static_cast<int8_t>(guest::load_u8(base, guest::r32(ctx.r3) + kDirection));
  const uint32_t params = guest::r32(ctx.r4);
  const auto frame = static_cast<int32_t>(guest::r32(ctx.r5));
  const float step_time = load_f32(base, params + kStepTime);
  double result = load_f32(base, kRatioHigh);
  if (direction == 1) {
    if (frame < 0) result = fade_at(ctx, base, -frame, step_time);
  } else if (direction == -1) {
    const auto steps = static_cast<float>(int32_t{guest::load_u8(base, params + kStepCount)} - 1);
    const int32_t past = guest::to_s32(guest::fma(-steps, step_time, static_cast<float>(frame)));
    if (past > 0) result = fade_at(ctx, base, past, step_time);
  }
  ctx.f1 = result;
}

// A rectangle (four floats) by a window's opening or closing: r3 = the four
// output floats, r4 = {from[4], to[4]}, r5 = the UiWindow record. While the
// window opens or closes (states 1 and 4) the output lies at the clamped ratio
// elapsed / duration between from and to; open (state 2) it is `to`; in any
// other state the output is left as it is.
PPC_FUNC_IMPL(__imp__sub_826C5EF0) {
  const uint32_t out = guest::r32(ctx.r3);
  const uint32_t ends = guest::r32(ctx.r4);
  const auto& window = guest::at<velra::game::ui::UiWindow>(base, guest::r32(ctx.r5));
  const uint32_t state = window.state;
  if (state == velra::game::ui::kWindowOpening || state == velra::game::ui::kWindowClosing) {
    const float t =
        clamped_ratio(base, window.counter, static_cast<int16_t>(uint16_t{window.frames}));
    for (uint32_t i = 0; i < 4; ++i) {
      guest::store_f32(base, out + 4 * i,
                       lerp(load_f32(base, ends + 4 * i), load_f32(base, ends + 16 + 4 * i), t));
    }
  } else if (state == velra::game::ui::kWindowOpen) {
    for (uint32_t i = 0; i < 4; ++i) {
      guest::store_f32(base, out + 4 * i, load_f32(base, ends + 16 + 4 * i));
    }
  }
}
