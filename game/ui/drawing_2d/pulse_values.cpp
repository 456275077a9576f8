// The 2D layer's four pulse values: each pulse holds its first value while
// its counter is at most 10, runs through 15 phases of a raised sine, rests
// at the zero value and repeats every 215 calls.
#include "ui/drawing_2d/draw_list.h"
#include "velra_pch.h"

namespace {

constexpr uint32_t kPulseCounters = 0x833DE530;
constexpr uint32_t kPulseValues = 0x833DE314;
constexpr uint32_t kPhaseStep = 0x823EB9D8;
constexpr uint32_t kAngleFactor = 0x82064320;

}  // namespace

// Steps the four pulse values and their counters.
PPC_FUNC_IMPL(__imp__sub_824E3E20) {
  using namespace velra::game::drawing_2d;
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t counter = guest::load_u32(base, kPulseCounters + 4 * i);
    const int32_t shifted = static_cast<int32_t>(counter) - 10;
    const uint32_t q = static_cast<uint32_t>(shifted < 0 ? 0 : shifted) % 215;
    float value = guest::load_f32(base, kZeroValue);
    if (q <= 15) {
      const float half = guest::load_f32(base, kCentringFactor);
      const float phase =
          guest::fma(static_cast<float>(q), guest::load_f32(base, kPhaseStep), -half);
      ctx.f1 = static_cast<float>(phase * guest::load_f32(base, kAngleFactor));
      sub_829ECE48(ctx, base);
      const float sine = static_cast<float>(ctx.f1);
      value = (sine + guest::load_f32(base, kUnitValue)) * half;
    }
    guest::store_f32(base, kPulseValues + 4 * i, value);
    guest::store_u32(base, kPulseCounters + 4 * i, counter + 1);
  }
}
