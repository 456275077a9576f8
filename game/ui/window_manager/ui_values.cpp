// Value routines of the UI: the eased 16-bit interpolation of window slides,
// the triangle wave of pulsing highlights, the item under the cursor of a
// circular list and the button test of a slot's cast record. They hold no
// state of their own.
#include "ui/window_manager/window_manager.h"
#include "velra_pch.h"

namespace {

using namespace velra::game::ui;
using guest::r32;

constexpr uint32_t kRounding = 0x820BD90C;
constexpr uint32_t kWaveScale = 0x821CE7D4;
constexpr uint32_t kWaveBias = 0x821CE610;
constexpr uint32_t kWaveFactor = 0x82064494;
constexpr uint32_t kDivideTrap = 6;

}  // namespace

// Ease-out cubic: r3 = frame, r4 = total frames, r5 = address of the s16 pair
// {start, end}. r3 = the eased value, rounded half away from zero, in the low
// 16 bits (zero-extended).
PPC_FUNC_IMPL(__imp__sub_824C4738) {
  const auto frame = static_cast<int32_t>(ctx.r3);
  const auto total = static_cast<int32_t>(ctx.r4);
  const uint32_t pair = r32(ctx.r5);
  const float zero = rest_progress(base);
  const float one = full_progress(base);
  float t = static_cast<float>(frame) / static_cast<float>(total);
  if (t > one) t = one;
  if (t < zero) t = zero;
  const float u = one - t;
  const float eased = guest::fma(-(u * u), u, one);
  const int32_t start = static_cast<int16_t>(guest::load_u16(base, pair));
  const int32_t end = static_cast<int16_t>(guest::load_u16(base, pair + 2));
  float value = static_cast<float>(start) + static_cast<float>(end - start) * eased;
  const float rounding = guest::load_f32(base, kRounding);
  value = value > zero ? value + rounding : value - rounding;
  ctx.r3 = static_cast<uint32_t>(guest::to_s32(value)) & 0xFFFF;
}

// Triangle wave: r3 = a, r4 = b, r5 = frame t, r6 = half period n. Goes from
// a (t = 0) to b (t = n) and back to a (t = 2n); r3 = the scaled integer.
PPC_FUNC_IMPL(__imp__sub_824C7508) {
  const auto a = static_cast<int32_t>(ctx.r3);
  const auto b = static_cast<int32_t>(ctx.r4);
  const auto t = static_cast<int32_t>(ctx.r5);
  const auto n = static_cast<int32_t>(ctx.r6);
  const auto period = static_cast<int32_t>(2u * static_cast<uint32_t>(n));
  int32_t quotient = 0;
  if (period == 0) {
    guest::trap(ctx, kDivideTrap);
  } else if (!(t == INT32_MIN && period == -1)) {
    quotient = t / period;
  }
  const auto rem = static_cast<int32_t>(
      static_cast<uint32_t>(t) - static_cast<uint32_t>(quotient) * static_cast<uint32_t>(period));
  const int64_t distance = std::abs(int64_t{rem} - int64_t{n});
  const auto span = static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
  const float slope = static_cast<float>(span) / static_cast<float>(n);
  const float value =
      guest::fma(static_cast<float>(static_cast<int32_t>(distance)), slope, static_cast<float>(b));
  const float shaped =
      guest::fma(guest::load_f32(base, kWaveScale), value, guest::load_f32(base, kWaveBias));
  ctx.r3 = static_cast<uint32_t>(guest::to_s32(guest::load_f32(base, kWaveFactor) * shaped));
}

// Item under the cursor of the circular list r3: (cursor +44 + first +42)
// modulo the item count +46; 0 for an empty list.
PPC_FUNC_IMPL(__imp__sub_824C4B80) {
  const uint32_t list = r32(ctx.r3);
  const int32_t count = static_cast<int16_t>(guest::load_u16(base, list + 46));
  if (count <= 0) {
    ctx.r3 = 0;
    return;
  }
  const int32_t first = static_cast<int16_t>(guest::load_u16(base, list + 42));
  const int32_t cursor = static_cast<int16_t>(guest::load_u16(base, list + 44));
  ctx.r3 = guest::sign_extend((cursor + first) % count);
}

// Button test of a slot: r3 = address of the slot byte. r3 = 1 when the
// slot's cast record has any of the bits 0x00020220 set in its button word
// (+8), else 0.
PPC_FUNC_IMPL(__imp__sub_824C7648) {
  ctx.r3 = guest::load_u8(base, r32(ctx.r3));
  sub_824FFF20(ctx, base);
  const uint32_t buttons = guest::load_u32(base, r32(ctx.r3) + 8);
  ctx.r3 = (buttons & 0x00020020) != 0 || (buttons & 0x00000200) != 0 ? 1 : 0;
}
