// The multi-mode scene's nine swing entries: a small state machine per entry
// whose value rises along a sine ramp, wobbles, falls back linearly and
// settles, and the setter that every state change goes through.
#include "guest.h"
#include "platform/crt/crt.h"
#include "velra_pch.h"

namespace velra::game::location_scenes {
namespace {

using guest::load_f32;

constexpr uint32_t kSwingEntries = 0x82B7CBC0;  // 9 x {s32 value, s16 timer, s8 state, u8}
constexpr int kSwingEntryCount = 9;
constexpr uint32_t kPauseByte = 0x833B74B1;
constexpr int32_t kSwingTop = 0x4000;
constexpr int32_t kFallStep = 1820;

// The value is a guest angle: sin of a (single-precision) radian argument.
float swing_sine(PPCContext& ctx, uint8_t* base, int32_t angle) {
  const float radians = static_cast<float>(angle) * load_f32(base, 0x823EB9AC);
  return crt::math_sin(ctx, base, radians);
}

// Angle of the ramp at timer t: (t mod period) scaled by two factors.
int32_t ramp_angle(uint8_t* base, int16_t t, int32_t period, uint32_t f1, uint32_t f2) {
  const float phase = static_cast<float>(t % period) * load_f32(base, f1);
  return guest::to_s32(phase * load_f32(base, f2));
}

void set_swing_state(PPCContext& ctx, uint8_t* base, int k, int state) {
  ctx.r3 = static_cast<uint64_t>(k);
  ctx.r4 = static_cast<uint64_t>(state);
  sub_825FE8D8(ctx, base);
}

}  // namespace

}  // namespace velra::game::location_scenes

using namespace velra::game::location_scenes;

// Setter: state 0 leaves the timer at -1 (the step's increment makes it 0),
// states 1..4 at 0; states of 5 or more are refused with 0.
PPC_FUNC_IMPL(__imp__sub_825FE8D8) {
  const auto k = static_cast<int8_t>(static_cast<uint32_t>(ctx.r3) & 0xFF);
  const auto state = static_cast<int8_t>(static_cast<uint32_t>(ctx.r4) & 0xFF);
  const uint32_t entry = kSwingEntries + 8u * static_cast<uint32_t>(static_cast<int32_t>(k));
  if (state >= 5) {
    ctx.r3 = 0;
    return;
  }
  guest::store_u8(base, entry + 6, static_cast<uint8_t>(state));
  guest::store_u16(base, entry + 4, state == 0 ? 0xFFFF : 0);
  ctx.r3 = 1;
}

PPC_FUNC_IMPL(__imp__sub_825FE930) {
  if (guest::load_u8(base, kPauseByte) != 0) return;
  for (int k = 0; k < kSwingEntryCount; ++k) {
    const uint32_t entry = kSwingEntries + 8u * static_cast<uint32_t>(k);
    const auto t = static_cast<int16_t>(guest::load_u16(base, entry + 4));
    const auto state = static_cast<int8_t>(guest::load_u8(base, entry + 6));
    if (state == 0) continue;
    switch (state) {
      case 1: {
        const int32_t a = ramp_angle(base, t, 15, 0x823EB9D8, 0x823EBB4C);
        const int32_t v = guest::to_s32(swing_sine(ctx, base, a) * load_f32(base, 0x823EBB50));
        guest::store_u32(base, entry, static_cast<uint32_t>(v));
        if (v > kSwingTop) {
          guest::store_u32(base, entry, kSwingTop);
          set_swing_state(ctx, base, k, 2);
        }
        break;
      }
      case 2: {
        const int32_t a = ramp_angle(base, t, 3, 0x823EB984, 0x823EB8B0);
        const int32_t v = guest::to_s32(guest::fma(
            swing_sine(ctx, base, a), load_f32(base, 0x821E28D0), load_f32(base, 0x823EBB4C)));
        guest::store_u32(base, entry, static_cast<uint32_t>(v));
        if (t > 10) set_swing_state(ctx, base, k, 3);
        break;
      }
      case 3: {
        const int32_t v = static_cast<int32_t>(guest::load_u32(base, entry)) - kFallStep;
        guest::store_u32(base, entry, static_cast<uint32_t>(v));
        if (v < 0) {
          guest::store_u32(base, entry, 0);
          set_swing_state(ctx, base, k, 4);
        }
        break;
      }
      case 4: {
        const int32_t a = ramp_angle(base, t, 8, 0x820021F0, 0x823EBB54);
        const int32_t v = guest::to_s32(swing_sine(ctx, base, a) * load_f32(base, 0x821E28D0));
        guest::store_u32(base, entry, static_cast<uint32_t>(v));
        if (t > 45) set_swing_state(ctx, base, k, 0);
        break;
      }
      default: break;
    }
    const auto timer = static_cast<int16_t>(guest::load_u16(base, entry + 4));
    guest::store_u16(base, entry + 4, static_cast<uint16_t>(timer + 1));
  }
}
