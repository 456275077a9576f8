// Angle of a distance for the scene cameras and the static initialisers that
// size their views: m · atan(K / (m · x)).
#include "velra_pch.h"

namespace {

constexpr uint32_t kRest = 0x823E9434;
constexpr uint32_t kThreshold = 0x82064494;  // distances below it give kRest
constexpr uint32_t kAngleScaleA = 0x821CE4A4;
constexpr uint32_t kNumerator = 0x821CE4C8;

}  // namespace

// ---- f1 = distance; f1 = angle. A distance below the threshold float gives
// kRest without a call; any other value (NaN included) gives m · atan(n / (m ·
// x)) with m = F(0x821CE4A4) and n = F(0x821CE4C8), each step in single
// precision.
PPC_FUNC_IMPL(__imp__sub_8242A608) {
  const double x = ctx.f1;
  if (x < guest::load_f32(base, kThreshold)) {
    ctx.f1 = guest::load_f32(base, kRest);
    return;
  }
  const float m = guest::load_f32(base, kAngleScaleA);
  const float scaled = static_cast<float>(m * x);
  guest::Frame frame(ctx, base, 96);
  ctx.f1 = static_cast<float>(guest::load_f32(base, kNumerator) / scaled);
  sub_829ECC30(ctx, base);
  ctx.f1 = static_cast<float>(m * ctx.f1);
}
