// The procedural phase writer's hook and the phase-field correction of other
// writers' hooks: at 60 updates a second each advance of a procedural phase
// is halved, so that sways, bobbing and oscillating props keep the pace they
// have at 30.
#include "phase_correction.h"

#include <atomic>
#include <cmath>

#include "frame_timing.h"
#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kManagerPhase = 28;   // f32
constexpr uint32_t kManagerActive = 48;  // non-zero: the manager advances
// Spaces out log messages only; no correction depends on it.
constexpr uint64_t kPeriod = 512;

std::atomic<uint64_t> g_field_corrections{0};
std::atomic<uint64_t> g_field_skips{0};
std::atomic<uint32_t> g_latest_caller{0};

// Each thread keeps its own set, so the procedural hook updates these without atomics, and the
// means it logs cover the calling thread's corrections alone.
struct ThreadCounts {
  uint64_t watched = 0;
  uint64_t corrected = 0;
  double native_sum = 0;
  double corrected_sum = 0;
};
thread_local ThreadCounts t_counts;

void reset_state() {
  g_field_corrections.store(0);
  g_field_skips.store(0);
  g_latest_caller.store(0);
  t_counts = ThreadCounts{};
}
const seam::ResetRegistration g_reset{&reset_state};

// Passes counts 1 to 8, then 512, 1024 and so on.
bool logs(uint64_t count) { return count <= 8 || count % kPeriod == 0; }

}  // namespace

// The caller must read `before` ahead of the writer's body, since only the new value is still in
// guest memory here. With a unit of 3, a phase going from 10 to 13 is stored back as 11.5.
void CorrectNative60PhaseField(uint8_t* base, const char* writer, uint32_t address, float before) {
  if (!VELRA_FLAG(velra_native60_phase_half)) return;
  const float after = guest::load_f32(base, address);
  // An unchanged field counts as neither a correction nor a skip. NaN never compares equal, so it
  // goes on to the finite checks below and ends as a skip.
  if (after == before) return;
  const float unit = guest::load_f32(base, kTickUnit);
  const float d = after - before;
  const float corrected = before + 0.5f * d;
  // The step must match the unit in sign as well as size. The tolerance has a relative and a fixed
  // part to absorb float rounding: for a unit of 3 it is (3 + 1) * 0.0001 = 0.0004.
  const bool applies = std::isfinite(unit) && std::isfinite(d) &&
                       std::fabs(d - unit) <= (std::fabs(unit) + 1.0f) * 0.0001f &&
                       std::isfinite(before) && std::isfinite(after) && std::isfinite(corrected);
  if (applies) {
    guest::store_f32(base, address, corrected);
    // fetch_add returns the old count, so adding 1 gives each call its own number even when
    // threads race.
    const uint64_t n = g_field_corrections.fetch_add(1) + 1;
    if (!logs(n)) return;
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 phase correction: writer={} calls={} address={:08X} before={} "
                  "native_after={} corrected_after={} unit={}; no global clock change",
                  writer, n, address, before, after, corrected, unit);
    return;
  }
  const uint64_t n = g_field_skips.fetch_add(1) + 1;
  if (!logs(n)) return;
  ORUN_LOG_WARN(CoreLog(),
                "VELRA native60 phase correction skipped: writer={} address={:08X} before={} "
                "after={} expected_unit={}",
                writer, address, before, after, unit);
}

uint64_t PhaseFieldCorrections() { return g_field_corrections.load(); }
uint64_t PhaseFieldSkips() { return g_field_skips.load(); }
uint32_t ProceduralPhaseLatestCaller() { return g_latest_caller.load(); }

}  // namespace velra::native60

using namespace velra::native60;

// Procedural phase writer: r3 = manager. While the manager is active the body
// adds the tick unit to its phase (+28); with velra_native60_phase_half on the
// hook halves every finite change, in the field and in f0.
PPC_FUNC(sub_825B0028) {
  // Counted ahead of the early return below, so the probe works with both other flags off.
  if (VELRA_FLAG(velra_time_source_probe)) {
    time_source_consumers[static_cast<size_t>(TimeSourceConsumer::kProceduralPhase)].fetch_add(1);
    g_latest_caller.store(static_cast<uint32_t>(ctx.lr));
  }
  const bool half = VELRA_FLAG(velra_native60_phase_half);
  const bool probe = VELRA_FLAG(velra_native60_eval_probe);
  if (!half && !probe) {
    __imp__sub_825B0028(ctx, base);
    return;
  }
  // Both registers are copied before the body runs, because it works on the same ctx and may
  // overwrite them.
  const auto manager = static_cast<uint32_t>(ctx.r3);
  const auto caller = static_cast<uint32_t>(ctx.lr);
  // Sampled before the body, so the decision rests on the state the call started with.
  const bool active = guest::load_u32(base, manager + kManagerActive) != 0;
  const float before = guest::load_f32(base, manager + kManagerPhase);
  __imp__sub_825B0028(ctx, base);
  const float after = guest::load_f32(base, manager + kManagerPhase);
  ThreadCounts& t = t_counts;
  if (probe) {
    const uint64_t n = ++t.watched;
    if (n == 1 || n % kPeriod == 0) {
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 phase writer: calls={} caller={:08X} manager={:08X} "
                    "active={} before={} after={}; original call",
                    n, caller, manager, active, before, after);
    }
  }
  // With only the probe on, the call ends here and the body's result stands.
  if (!half || !active) return;
  const float d = after - before;
  const float corrected = before + 0.5f * d;
  // The difference needs its own check: two finite floats of opposite sign can overflow when
  // subtracted.
  if (!std::isfinite(before) || !std::isfinite(after) || !std::isfinite(d) ||
      !std::isfinite(corrected)) {
    ORUN_LOG_WARN(CoreLog(), "VELRA native60 phase correction skipped: nonfinite manager {:08X}",
                  manager);
    return;
  }
  guest::store_f32(base, manager + kManagerPhase, corrected);
  // Keeps the register equal to the stored field, so a reader of either gets the same phase.
  ctx.f0 = static_cast<double>(corrected);
  // An active call that left the phase unchanged counts too, and pulls both means toward zero.
  const uint64_t n = ++t.corrected;
  t.native_sum += d;
  // Sums the step really stored, after float rounding, not the ideal half.
  t.corrected_sum += corrected - before;
  if (n != 1 && n % kPeriod != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 procedural phase: corrected_calls={} manager={:08X} "
                "last_before={} native_after={} corrected_after={} mean_native_step={} "
                "mean_corrected_step={}; only manager+28 altered",
                n, manager, before, after, corrected, t.native_sum / static_cast<double>(n),
                t.corrected_sum / static_cast<double>(n));
}
