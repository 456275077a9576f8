// The gimbal-flip fix and the animation sampler's hook that applies it at the
// one call site where the sampled rotation can sit on the edge; with the spike
// trace on the hook also logs the sampler's results in relax scenes.
#include "gimbal_fix.h"

#include <atomic>
#include <bit>
#include <cmath>

#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60::gimbal_fix {

namespace {

constexpr int kMaxSteps = 16;
std::atomic<uint64_t> g_snaps{0};

}  // namespace

bool SnapBelowHalf(float x, float& a) {
  if (!(a * a + x * x == 0.5f) || a == 0.0f) return false;
  float b = a;
  for (int step = 0; step < kMaxSteps; ++step) {
    b = std::nextafter(b, 0.0f);
    if (b * b + x * x < 0.5f) {
      a = b;
      return true;
    }
  }
  return false;
}

void Apply(uint8_t* base, uint32_t address) {
  const float old_q0 = guest::load_f32(base, address);
  const float old_q1 = guest::load_f32(base, address + 4);
  const uint32_t q2 = guest::load_u32(base, address + 8);
  const uint32_t q3 = guest::load_u32(base, address + 12);
  float q0 = old_q0, q1 = old_q1;
  if (!SnapBelowHalf(q0, q1) && !SnapBelowHalf(q1, q0)) return;
  const uint32_t new_q2 = std::bit_cast<float>(q2) == old_q0 ? std::bit_cast<uint32_t>(q0) : q2;
  const uint32_t new_q3 = std::bit_cast<float>(q3) == old_q1 ? std::bit_cast<uint32_t>(q1) : q3;
  guest::store_f32(base, address, q0);
  guest::store_f32(base, address + 4, q1);
  guest::store_u32(base, address + 8, new_q2);
  guest::store_u32(base, address + 12, new_q3);
  const uint64_t count = g_snaps.fetch_add(1) + 1;
  if (count < 4 || count % 10'000 == 0) {
    ORUN_LOG_INFO(CoreLog(), "VELRA gimbal flip fix: snapped rotation (count {})", count);
  }
}

}  // namespace velra::native60::gimbal_fix

namespace {

// The sampler call whose rotation can land on the edge.
constexpr uint32_t kEdgeSamplerCall = 0x825A5A9C;
constexpr uint32_t kCurrentScreen = 0x834BCFE0;
constexpr uint8_t kRelaxScreen = 7;
constexpr uint64_t kMaxSamplerLines = 6'000;

std::atomic<uint64_t> g_sampler_lines{0};

void reset_state() {
  velra::native60::gimbal_fix::g_snaps.store(0);
  g_sampler_lines.store(0);
}
const velra::native60::seam::ResetRegistration g_reset{&reset_state};

}  // namespace

using velra::native60::CoreLog;

// Animation sampler: r3 = the rotation written (four floats), r4 = motion,
// r6 = entry, f1 = sample time.
PPC_FUNC(sub_825A4E78) {
  const bool spike = !FLAGS_velra_spike_trace_copy_().empty() &&
                     guest::load_u8(base, kCurrentScreen) == kRelaxScreen;
  const auto out = static_cast<uint32_t>(ctx.r3);
  const auto r4 = static_cast<uint32_t>(ctx.r4);
  const auto r6 = static_cast<uint32_t>(ctx.r6);
  const double t = ctx.f1;
  const auto lr = static_cast<uint32_t>(ctx.lr);
  __imp__sub_825A4E78(ctx, base);
  if (lr == kEdgeSamplerCall && VELRA_FLAG(velra_fix_gimbal_flip)) {
    velra::native60::gimbal_fix::Apply(base, out);
  }
  if (spike && g_sampler_lines.fetch_add(1) + 1 <= kMaxSamplerLines) {
    const float q0 = guest::load_f32(base, out), q1 = guest::load_f32(base, out + 4);
    const float q2 = guest::load_f32(base, out + 8);
    const float f30 = 1.0f - 2.0f * (q2 * q2 + q0 * q0);
    const float f29 = 1.0f - 2.0f * (q1 * q1 + q0 * q0);
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA sampler: frame={} lr={:08X} r4={:08X} r6={} t={:.6f} q={:08X} {:08X} "
                  "{:08X} {:08X} f30={:.3e} f29={:.3e}",
                  velra::native60::EngineFrame(), lr, r4, r6, t, guest::load_u32(base, out),
                  guest::load_u32(base, out + 4), guest::load_u32(base, out + 8),
                  guest::load_u32(base, out + 12), f30, f29);
  }
}
