// Hooks around the procedural animation routines for two read-only probes and
// one experiment:
// - the phase watch (velra_native60_eval_probe): the instance evaluator picks
//   one recurring procedural manager, publishes it as the watched phase
//   manager and samples how its output changes per engine frame; the phase
//   dispatcher and the alternate phase writer log what they are called with;
// - the render queue probe (velra_render_queue_probe): the instance evaluator
//   and the procedural sway matrix are computed again on the host and
//   compared with the translated result;
// - the host instance test (velra_host_instance_test): at one verified call
//   site (the manager evaluation's node loop) the host result replaces the
//   guest's.
#include <bit>
#include <cmath>
#include <limits>

#include "capture_stores.h"
#include "game_step.h"
#include "host_instance.h"
#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kManagerEvaluation = 0x825B0050;
constexpr uint32_t kVerifiedCaller = 0x825B016C;
// The verified site's output lies 720 bytes above its stack pointer.
constexpr uint32_t kVerifiedOutputOffset = 720;
// Keeps the output matrix from wrapping past the top of the 32-bit address space: 0xFFFFFCEF + 720
// is 0xFFFFFFBF, and 64 bytes further is 0xFFFFFFFF, which still fits.
constexpr uint32_t kHighestVerifiedStack = 0xFFFFFCEF;
constexpr uint32_t kSummaryEvery = 120;
constexpr uint64_t kCheckLogEvery = 4096;
constexpr uint64_t kCallLogEvery = 512;
constexpr uint32_t kSourceRecordBytes = 96;

// Every call is either checked or skipped, and a mismatch is also a checked call. Substituted and
// retained grow only while velra_host_instance_test is on, so their sum can be smaller than calls.
struct InstanceCheck {
  uint64_t calls = 0, checked = 0, skipped = 0, mismatched = 0, substituted = 0, retained = 0;
  float max_error = 0.0f;
};
struct MatrixCheck {
  uint64_t calls = 0, checked = 0, skipped = 0, mismatched = 0;
  float max_error = 0.0f;
};
// The manager and index are chosen once and then held until the state is reset; all the sampled
// values belong to that one pair.
struct PhaseWatch {
  bool started = false;
  int64_t start_ns = 0;
  int64_t summary_ns = 0;
  uint32_t manager = 0;
  uint32_t index = 0;
  // Starts at a value that no real frame count reaches, so the first sample is not mistaken for a
  // repeat of the same frame.
  uint64_t last_frame = ~uint64_t{0};
  uint64_t last_hash = 0;
  float last_phase = 0.0f;
  uint64_t sampled = 0;
  uint64_t changed = 0;
  double advance = 0.0;
};

// One copy per thread, so the hooks update them without a lock and the logged totals are those of
// the calling thread.
thread_local InstanceCheck t_instance;
thread_local MatrixCheck t_matrix;
thread_local PhaseWatch t_watch;
thread_local uint64_t t_dispatcher_calls = 0;
thread_local uint64_t t_writer_calls = 0;

void reset_state() {
  t_instance = {};
  t_matrix = {};
  t_watch = {};
  t_dispatcher_calls = 0;
  t_writer_calls = 0;
}
const seam::ResetRegistration g_reset{&reset_state};

// NaN fails every comparison and infinity is above the largest float, so both give false.
bool finite(float v) { return std::fabs(v) <= std::numeric_limits<float>::max(); }

// Compares the 16 floats at `at` with the expected ones: a value that is not
// finite, or off by more than (|actual| + 1) x tolerance, is a mismatch; the
// largest finite error is kept.
bool Mismatches(const uint8_t* base, uint32_t at, const float expected[16], float tolerance,
                float& max_error) {
  bool mismatch = false;
  for (uint32_t i = 0; i < 16; ++i) {
    const float actual = guest::load_f32(base, at + 4 * i);
    const float error = std::fabs(actual - expected[i]);
    if (finite(error) && error > max_error) max_error = error;
    // Written as a negated <= so that a NaN error, as from a NaN expected value, counts as a
    // mismatch. With tolerance 1e-4 and an actual value of 3, the error may be up to 0.0004.
    if (!finite(actual) || !(error <= (std::fabs(actual) + 1.0f) * tolerance)) mismatch = true;
  }
  return mismatch;
}

// Folds the 16 words in order, working on bits and not on float values, so a change from 0.0 to
// -0.0 counts. The multiplier is odd, so each step can be undone modulo 2^64 and a change in a
// single word always changes the result.
uint64_t OutputHash(const uint8_t* base, uint32_t at) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint32_t i = 0; i < 16; ++i) h = (h ^ guest::load_u32(base, at + 4 * i)) * 0x100000001B3ull;
  return h;
}

// Computes the host's matrix from the guest inputs, runs the translated evaluator, then compares
// the two. The registers and inputs are read first because the translated body may change them.
// `wrapped` is the capture parent that the hook passes in, used only to recognise the verified
// call site.
void InstanceCheckCall(PPCContext& ctx, uint8_t* base, uint32_t wrapped) {
  const auto out = static_cast<uint32_t>(ctx.r3);
  const auto manager = static_cast<uint32_t>(ctx.r4);
  const auto index = static_cast<uint32_t>(ctx.r5);
  const auto sp = static_cast<uint32_t>(ctx.r1);
  const auto caller = static_cast<uint32_t>(ctx.lr);
  // Records are 96 bytes apart, so index 2 starts 192 bytes into the array; only the first 64
  // bytes of the record are read, as the matrix.
  const uint32_t source = guest::load_u32(base, manager + 8) + kSourceRecordBytes * index;
  const uint32_t parameters = guest::load_u32(base, manager + 24);
  float m[16];
  for (uint32_t i = 0; i < 16; ++i) m[i] = guest::load_f32(base, source + 4 * i);
  float p[4];
  for (uint32_t i = 0; i < 4; ++i) p[i] = guest::load_f32(base, parameters + 12 + 4 * i);
  const float a = guest::load_f32(base, manager + 28);
  const float b = guest::load_f32(base, parameters + 28);
  float expected[16];
  const bool computed = EvaluateHostInstance(m, a, b, index, p, expected);

  __imp__sub_825AF158(ctx, base);
  InstanceCheck& c = t_instance;
  ++c.calls;
  bool mismatch = false;
  if (computed) {
    ++c.checked;
    mismatch = Mismatches(base, out, expected, 1e-4f, c.max_error);
    if (mismatch) ++c.mismatched;
  } else {
    ++c.skipped;
  }
  const bool enabled = VELRA_FLAG(velra_host_instance_test);
  bool substituted = false;
  if (enabled) {
    // The host's values go in only if they already agreed with the guest's within tolerance and
    // the call is the verified one in every respect. With a stack pointer of 0x70000000 the output
    // must be at 0x700002D0. In all other cases the guest's own result stays in place.
    substituted = computed && !mismatch && wrapped == kManagerEvaluation &&
                  caller == kVerifiedCaller && sp <= kHighestVerifiedStack &&
                  out == sp + kVerifiedOutputOffset;
    if (substituted) {
      for (uint32_t i = 0; i < 16; ++i) guest::store_f32(base, out + 4 * i, expected[i]);
      ++c.substituted;
    } else {
      ++c.retained;
    }
  }
  // The counter was raised just above, so a value of 1 together with this call's flag marks the
  // first such event, which is logged outside the regular interval.
  const bool first_mismatch = mismatch && c.mismatched == 1;
  const bool first_substitution = substituted && c.substituted == 1;
  if (c.calls != 1 && c.calls % kCheckLogEvery != 0 && !first_mismatch && !first_substitution)
    return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA instance evaluator check: calls {}, checked {}, skipped {}, mismatched "
                "{}, max finite abs error {}; caller {:08X}, manager {:08X}, source {:08X}, "
                "index {}; tolerance 1e-4*(1+abs(actual))",
                c.calls, c.checked, c.skipped, c.mismatched, c.max_error, caller, manager, source,
                index);
  ORUN_LOG_INFO(CoreLog(),
                "VELRA host instance test: enabled {}, substituted {}, retained {}, latest "
                "stack-site eligible {}; original simulation cadence; no extra frame",
                enabled, c.substituted, c.retained, substituted);
}

// Runs the translated evaluator whatever the flag says and only then samples its output. The
// registers are saved beforehand because the body may overwrite them.
void PhaseWatchCall(PPCContext& ctx, uint8_t* base) {
  const auto out = static_cast<uint32_t>(ctx.r3);
  const auto manager = static_cast<uint32_t>(ctx.r4);
  const auto index = static_cast<uint32_t>(ctx.r5);
  __imp__sub_825AF158(ctx, base);
  if (!VELRA_FLAG(velra_native60_eval_probe)) return;
  PhaseWatch& w = t_watch;
  if (!w.started) {
    w.started = true;
    w.start_ns = w.summary_ns = seam::SteadyNanoseconds();
  }
  // Takes the first manager seen on this thread whose word at +48 is not zero, together with the
  // index of that call.
  if (w.manager == 0 && guest::load_u32(base, manager + 48) != 0) {
    w.manager = manager;
    w.index = index;
    uint32_t none = 0;
    // Publishes only if no manager is published yet, so an earlier choice stands until the summary
    // below replaces it.
    phase_watch_manager.compare_exchange_strong(none, manager);
    const uint32_t methods = guest::load_u32(base, manager);
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 evaluator selected: manager={:08X} index={} vtable={:08X} "
                  "advance_12={:08X} active={}; address is a sample label, not lifetime identity",
                  manager, index, methods, guest::load_u32(base, methods + 12),
                  guest::load_u32(base, manager + 48));
  }
  if (w.manager == 0 || manager != w.manager || index != w.index) return;
  const uint64_t frame = EngineFrame();
  // Several evaluations of the same instance within one engine frame count as one sample, the
  // first.
  if (frame == w.last_frame) return;
  const uint64_t hash = OutputHash(base, out);
  const float phase = guest::load_f32(base, manager + 28);
  // The first sample has nothing to be compared with and only sets the baseline, so 120 samples
  // give at most 119 changed matrices.
  if (w.sampled > 0) {
    if (hash != w.last_hash) ++w.changed;
    // A signed sum: a phase going from 0.25 to 0.75 adds 0.5, and one that falls back subtracts.
    w.advance += static_cast<double>(phase) - w.last_phase;
  }
  ++w.sampled;
  w.last_frame = frame;
  w.last_hash = hash;
  w.last_phase = phase;
  if (w.sampled % kSummaryEvery != 0) return;
  // A manager that has been sampled for 120 frames replaces whatever is published, including a
  // choice made by another thread.
  const uint32_t previous = phase_watch_manager.exchange(w.manager);
  if (previous != w.manager) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 phase watch selected recurring manager {:08X} (previous "
                  "{:08X}); read-only",
                  w.manager, previous);
  }
  const int64_t now = seam::SteadyNanoseconds();
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 evaluator: manager={:08X} index={} sampled_frames={} "
                "changed_matrices={} phase_advance={} elapsed_s={:.3f}; one render input only",
                w.manager, w.index, w.sampled, w.changed, w.advance,
                static_cast<double>(now - w.summary_ns) / 1e9);
  // Restarts the time only: elapsed_s covers the span since the last summary, while the sample,
  // change and phase totals run on from the selection.
  w.summary_ns = now;
}

}  // namespace

}  // namespace velra::native60

using namespace velra::native60;

// Instance evaluator of the procedural manager: r3 = the 64-byte output,
// r4 = the manager, r5 = the instance index.
PPC_FUNC(sub_825AF158) {
  // The render queue probe takes precedence: while it is on, the phase watch gets no samples, and
  // the host instance test acts only on this path. Either branch runs the translated evaluator
  // exactly once.
  if (VELRA_FLAG(velra_render_queue_probe)) {
    InstanceCheckCall(ctx, base, capture_parent);
  } else {
    PhaseWatchCall(ctx, base);
  }
}

// Procedural sway matrix: r3 = the 64-byte output, r4 = the parameters
// (+12, +16 rates, +20, +24 weights), f1 = the phase. With the probe on the
// result is compared with the identity whose [1][2] is the two waves' sum.
PPC_FUNC(sub_825B0E70) {
  if (!VELRA_FLAG(velra_render_queue_probe)) {
    __imp__sub_825B0E70(ctx, base);
    return;
  }
  const auto out = static_cast<uint32_t>(ctx.r3);
  const auto parameters = static_cast<uint32_t>(ctx.r4);
  const auto caller = static_cast<uint32_t>(ctx.lr);
  const auto phase = static_cast<float>(ctx.f1);
  // The parameters are read before the translated body runs, so the comparison uses the same
  // inputs even if the output overlaps them.
  const float rate_b = guest::load_f32(base, parameters + 12);
  const float rate_a = guest::load_f32(base, parameters + 16);
  const float weight_b = guest::load_f32(base, parameters + 20);
  const float weight_a = guest::load_f32(base, parameters + 24);
  float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  bool computable =
      finite(phase) && finite(rate_b) && finite(rate_a) && finite(weight_b) && finite(weight_a);
  if (computable) {
    const float x = 2.0f * phase * rate_b;
    const float y = 2.0f * phase * rate_a;
    // Arguments that are not finite or reach this bound are not compared; the call is counted as
    // skipped.
    computable = finite(x) && finite(y) && std::fabs(x) < 2.2e8f && std::fabs(y) < 2.2e8f;
    if (computable) {
      // Moves the sine from -1..1 to 0..1. With phase 0 both waves are 0.5, so weight_b 2 and
      // weight_a 4 give 0.5 x 4 + 0.5 x 2 = 3.
      const float wx = (static_cast<float>(std::sin(static_cast<double>(x))) + 1.0f) / 2.0f;
      const float wy = (static_cast<float>(std::sin(static_cast<double>(y))) + 1.0f) / 2.0f;
      // The second product is rounded to float first, then the fused operation rounds only once;
      // separate operations could differ in the last bit.
      const float e = std::fmaf(wy, weight_a, wx * weight_b);
      computable = finite(e);
      // Element 6 is row 1, column 2 of the row-by-row array (4 x 1 + 2).
      expected[6] = e;
    }
  }
  __imp__sub_825B0E70(ctx, base);
  MatrixCheck& c = t_matrix;
  ++c.calls;
  bool mismatch = false;
  if (computable) {
    ++c.checked;
    mismatch = Mismatches(base, out, expected, 1e-5f, c.max_error);
    if (mismatch) ++c.mismatched;
  } else {
    ++c.skipped;
  }
  if (c.calls != 1 && c.calls % kCheckLogEvery != 0 && !(mismatch && c.mismatched == 1)) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA procedural matrix check: calls {}, checked {}, skipped {}, mismatched {}, "
                "max finite abs error {}; caller {:08X}, parameters {:08X}, phase {}; "
                "tolerance 1e-5*(1+abs(actual)); comparison only",
                c.calls, c.checked, c.skipped, c.mismatched, c.max_error, caller, parameters,
                phase);
}

// Phase dispatcher: r3 = the list {+0 entries, +4 count}.
PPC_FUNC(sub_825ACE88) {
  if (VELRA_FLAG(velra_native60_eval_probe)) {
    const uint64_t before = t_dispatcher_calls++;
    // The counter is already raised here, so the log shows calls 1, 512, 1024 and so on.
    if (before == 0 || t_dispatcher_calls % kCallLogEvery == 0) {
      const auto list = static_cast<uint32_t>(ctx.r3);
      const uint32_t count = guest::load_u32(base, list + 4);
      // Follows the list to its first entry, to that entry's first word and to the word at +12
      // from there. Each load depends on the one before being non-zero, so an empty list or a null
      // link logs zeros instead of reading through a null address.
      const uint32_t first = count != 0 ? guest::load_u32(base, list) : 0;
      const uint32_t entry = first != 0 ? guest::load_u32(base, first) : 0;
      const uint32_t virtual12 = entry != 0 ? guest::load_u32(base, entry + 12) : 0;
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 phase dispatcher: calls={} caller={:08X} list={:08X} "
                    "count={} first={:08X} virtual_12={:08X}",
                    t_dispatcher_calls, static_cast<uint32_t>(ctx.lr), list, count, first,
                    virtual12);
    }
  }
  __imp__sub_825ACE88(ctx, base);
}

// Alternate phase writer: r3 = the object whose phase (+28) it sets.
PPC_FUNC(sub_825AE0E8) {
  if (!VELRA_FLAG(velra_native60_eval_probe)) {
    __imp__sub_825AE0E8(ctx, base);
    return;
  }
  const auto object = static_cast<uint32_t>(ctx.r3);
  const auto caller = static_cast<uint32_t>(ctx.lr);
  // Read before the body, which sets this word; the log then shows the old phase beside the new
  // one.
  const float before = guest::load_f32(base, object + 28);
  __imp__sub_825AE0E8(ctx, base);
  const uint64_t was = t_writer_calls++;
  if (was != 0 && t_writer_calls % kCallLogEvery != 0) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 alternate phase writer: calls={} caller={:08X} object={:08X} "
                "before={} after={} vtable={:08X}",
                t_writer_calls, caller, object, before, guest::load_f32(base, object + 28),
                guest::load_u32(base, object));
}
