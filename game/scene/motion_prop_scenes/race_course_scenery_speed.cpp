// RaceCourseScene's speed-driven screen effects: a render module fed with
// the current racer's speed and colour vectors chosen by the view mode, and
// a pulsing colour filter while a racer value stays above a threshold.
#include <cmath>

#include "core/engine/shader_state.h"
#include "guest.h"
#include "velra_pch.h"

namespace {

namespace engine = velra::game::engine;
using guest::load_f32;
using guest::load_f64;
using guest::load_u32;
using guest::store_f32;
using guest::store_u32;

constexpr uint32_t kCurrentRacer = 0x834D9988;
constexpr uint32_t kRacerStates = 0x83CA3050;
constexpr uint32_t kRacerStateSize = 736;
constexpr uint32_t kRacerSpeed = 60;
constexpr uint32_t kRacerParameters = 0x834CD960;
constexpr uint32_t kRacerParameterSize = 836;
constexpr uint32_t kRacerFilterCount = 724;  // s32
constexpr uint32_t kRacerFilterScale = 684;

constexpr uint32_t kModuleBlock = 0x83456410;
constexpr uint32_t kModuleUpdate = 0x82540C80;
constexpr uint32_t kModuleArgument = 0x838FA90C;
constexpr uint32_t kViewModeWord = 0x82E2DDD8;
constexpr uint32_t kViewVector = 0x839BC2B0;
constexpr uint32_t kColourGuard = 0x83DC91F0;
constexpr uint32_t kImageUnit = 0x82063DE0;  // w
constexpr uint32_t kImageZero = 0x823E9434;  // c0
constexpr uint32_t kClampLow = 0x823EB800;   // doubles
constexpr uint32_t kClampHigh = 0x823EB870;

constexpr uint32_t kFilterActive = 0x83985228;
constexpr uint32_t kFilterCounter = 0x8398522C;
constexpr uint32_t kRaceHeld = 0x833B74B1;  // 0 while the race runs
constexpr uint32_t kQueueFilter = 0x82545810;
constexpr uint32_t kFilterFrame = 0xB0;
constexpr uint32_t kFilterBlock = 0x60;  // 15 floats

float f(const uint8_t* base, uint32_t address) { return load_f32(base, address); }

// The constant colour vector at `address`, built on first use and kept.
void ensure_colour(uint8_t* base, uint32_t address, uint32_t bit, const engine::Vec4& v) {
  const uint32_t guard = load_u32(base, kColourGuard);
  if ((guard & bit) != 0) return;
  store_u32(base, kColourGuard, guard | bit);
  engine::store_vec4(base, address, v);
}

// A value held in [c_lo, c_hi]: negative or unordered gives c_lo, then
// anything from w up gives c_hi.
double clamp_factor(const uint8_t* base, double value, float w) {
  if (!(value >= 0.0)) value = load_f64(base, kClampLow);
  if (value - w >= 0.0) value = load_f64(base, kClampHigh);
  return value;
}

}  // namespace

// Speed render module (r3 not read).
PPC_FUNC_IMPL(__imp__sub_825E4120) {
  const uint32_t i = load_u32(base, kCurrentRacer);
  const float w = f(base, kImageUnit), c0 = f(base, kImageZero);
  float s = f(base, 0x823EBF68) * f(base, kRacerStates + kRacerStateSize * i + kRacerSpeed);
  if (s > w) s = w;
  const float grey = f(base, 0x820BD90C);
  ensure_colour(base, 0x83DC91E0, 1,
                {f(base, 0x823EBA10), f(base, 0x823EBA10), f(base, 0x823EBA10), c0});
  ensure_colour(base, 0x83DC91D0, 2, {w, w, w, c0});
  ensure_colour(base, 0x83DC91C0, 4, {grey, grey, grey, c0});
  ensure_colour(base, 0x83DC91B0, 8, {grey, f(base, 0x821CE85C), c0, f(base, 0x8228BBA8)});
  const uint32_t b = kModuleBlock;
  guest::copy_guest(base, b + 32, 0x83DC91E0, 16);
  guest::copy_guest(base, b + 48, 0x83DC91D0, 16);
  guest::copy_guest(base, b + 64, load_u32(base, kViewModeWord) == 2 ? 0x83DC91B0 : 0x83DC91C0, 16);
  store_f32(base, b + 16, w);
  store_u32(base, b + 0, 0);
  store_f32(base, b + 8, guest::fma(f(base, 0x82E71D4C), s, f(base, 0x82E71D48)));
  store_f32(base, b + 12, guest::fma(f(base, 0x82E71D54), s, f(base, 0x82E71D50)));
  store_f32(base, b + 4, f(base, kViewVector + 4));
  ctx.r3 = 0;
  ctx.r4 = 10;
  ctx.r5 = 0;
  ctx.r6 = load_u32(base, kModuleArgument);
  ctx.r8 = 0;
  guest::call_indirect(ctx, base, kModuleUpdate);
}

// Pulsing colour filter (r3 not read): on while the racer's filter value is
// above c0, its pulse counting frames while the race runs.
PPC_FUNC_IMPL(__imp__sub_825E43F8) {
  const uint32_t i = load_u32(base, kCurrentRacer);
  const uint32_t parameters = kRacerParameters + kRacerParameterSize * i;
  const float w = f(base, kImageUnit), c0 = f(base, kImageZero);
  const auto count = static_cast<int32_t>(load_u32(base, parameters + kRacerFilterCount));
  const double k =
      clamp_factor(base, static_cast<double>(static_cast<float>(count)) * f(base, 0x82064494), w);
  const auto intensity = static_cast<float>(k * f(base, parameters + kRacerFilterScale));
  if (!(intensity > c0)) {
    store_u32(base, kFilterActive, 0);
    store_u32(base, kFilterCounter, 0);
    return;
  }
  uint32_t counter = load_u32(base, kFilterCounter);
  if (load_u32(base, kFilterActive) == 0) {
    store_u32(base, kFilterActive, 1);
    counter = 0;
    store_u32(base, kFilterCounter, counter);
  } else if (guest::load_u8(base, kRaceHeld) == 0) {
    store_u32(base, kFilterCounter, ++counter);
  }
  const float phase = guest::fma(static_cast<float>(static_cast<int32_t>(counter)),
                                 f(base, 0x823EBF64), f(base, 0x8228B9A4));
  const auto p = static_cast<float>(std::sin(static_cast<double>(phase)));
  const float product = (f(base, 0x820BD90C) * (p + w)) * intensity;
  const float a = guest::fma(product, f(base, 0x82200B40), w);

  guest::Frame frame(ctx, base, kFilterFrame);
  const uint32_t block = frame.local(kFilterBlock);
  for (uint32_t g = 0; g < 3; ++g) {
    const float group[5] = {c0, f(base, 0x82289470), a, c0, f(base, 0x82289470)};
    for (uint32_t e = 0; e < 5; ++e) store_f32(base, block + 20 * g + 4 * e, group[e]);
  }
  ctx.r3 = block;
  ctx.r5 = 0;
  ctx.r6 = 30;
  ctx.f1 = w;
  guest::call_indirect(ctx, base, kQueueFilter);
}
