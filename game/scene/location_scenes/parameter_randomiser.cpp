// The animated-parameter randomiser of the scene classes (classes D and of
// location groups 5 to 7). An `AnimatedParamRecord` (48 bytes) animates one
// value between two bounds: +0 current value, +4 and +8 its bounds, +12
// phase fraction, +16 amplitude of the phase rate, +20 phase rate, +36
// duration, +40 the user's index word, +44 time word. The users advance the
// phase and time every frame and ask for a fresh start here once the time
// reaches the duration.
#include "velra_pch.h"

namespace {

using guest::r32;

constexpr uint32_t kW = 0x823E9434;          // the fourth-component float: the time restarts at it
constexpr uint32_t kRateRange = 0x821CE4A4;  // float: the rate draw lies in [0, range)
constexpr uint32_t kUnit = 0x82063DE0;       // float: taken off the rate draw

}  // namespace

// ---- Fresh random start of the AnimatedParamRecord at r3. Three draws of
// the shared generator, in this order: the value's place between the
// bounds, the phase fraction, then the signed rate (scaled by the
// amplitude). The time word restarts; +24 to +43 are not touched.
PPC_FUNC_IMPL(__imp__sub_825D80B8) {
  const uint32_t record = r32(ctx.r3);
  guest::store_f32(base, record + 44, guest::load_f32(base, kW));

  sub_8273F948(ctx, base);
  const float low = guest::load_f32(base, record + 4);
  const float span = guest::load_f32(base, record + 8) - low;
  guest::store_f32(base, record, guest::fma(span, static_cast<float>(ctx.f1), low));

  sub_8273F948(ctx, base);
  guest::store_f32(base, record + 12, static_cast<float>(ctx.f1));

  guest::Frame frame(ctx, base, 0x70);
  const uint32_t range = frame.local(0x50);
  guest::store_f32(base, range, guest::load_f32(base, kRateRange));
  ctx.r3 = range;
  sub_8273F890(ctx, base);
  const float rate = static_cast<float>(ctx.f1) - guest::load_f32(base, kUnit);
  guest::store_f32(base, record + 20, rate * guest::load_f32(base, record + 16));
}
