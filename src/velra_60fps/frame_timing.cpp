// The timing hooks of the main loop: the timing call that opens every pass,
// the engine present and the present call that closes it. They time the
// stages, add up the engine's timing block, keep the pacing histogram of the
// present intervals and write the stage reports every 300 frames or 5 s.
#include "frame_timing.h"

#include <array>
#include <cmath>
#include <limits>

#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

std::atomic<uint8_t> in_engine_present{0};
std::atomic<uint64_t> time_source_consumers[static_cast<size_t>(TimeSourceConsumer::kCount)];

namespace {

// The engine's timing block as the timing call leaves it: channel A's value
// (s) and rate (Hz), channel B's rate (Hz) and value (s).
constexpr uint32_t kTimingBlock = 0x834A2C08;
// The common unit by which the game's phase writers advance.
constexpr uint32_t kCommonUnit = 0x82E2DD44;
constexpr uint64_t kCensusFrames = 120;
constexpr uint32_t kPacingIntervals = 300;
constexpr uint64_t kReportFrames = 300;
constexpr int64_t kReportNanoseconds = 5'000'000'000;

struct ChannelSums {
  std::array<double, 4> sum{};  // in block order
  uint64_t samples = 0;
  void Add(uint8_t* base) {
    for (uint32_t i = 0; i < 4; ++i) sum[i] += guest::load_f32(base, kTimingBlock + 4 * i);
    ++samples;
  }
};

struct Census {
  ChannelSums channels;
  double unit_sum = 0;
  float unit_min = std::numeric_limits<float>::infinity();
  float unit_max = -std::numeric_limits<float>::infinity();
  uint64_t frames = 0;  // never reset
};

struct Pacing {
  std::array<uint32_t, 6> buckets{};
  double worst_ms = 0;
  uint32_t intervals = 0;
  bool started = false;
  int64_t previous_ns = 0;
};

struct Report {
  uint64_t frames = 0;  // presents while velra_engine_60fps is on, never reset
  uint64_t frames_at_last = 0;
  bool started = false;
  int64_t last_ns = 0;
};

std::array<FrameStageStat, static_cast<size_t>(Stage::kCount)> g_stages;
ChannelSums g_channels;
Census g_census;
Pacing g_pacing;
Report g_report;

void reset_state() {
  g_stages = {};
  g_channels = {};
  g_census = {};
  g_pacing = {};
  g_report = {};
  in_engine_present.store(0);
  for (auto& c : time_source_consumers) c.store(0);
}
const seam::ResetRegistration g_reset{&reset_state};

// Tested in this order; each bound is the first value of the next bucket.
constexpr std::array<double, 5> kBucketBounds = {12.0, 15.5, 18.0, 25.0, 40.0};

void count_interval(int64_t now_ns) {
  Pacing& p = g_pacing;
  if (!p.started) {
    p.started = true;
    p.previous_ns = now_ns;
  }
  const double ms = static_cast<double>(now_ns - p.previous_ns) / 1'000'000.0;
  p.previous_ns = now_ns;
  size_t bucket = 0;
  while (bucket < kBucketBounds.size() && !(ms < kBucketBounds[bucket])) ++bucket;
  ++p.buckets[bucket];
  if (ms > p.worst_ms) p.worst_ms = ms;
  if (++p.intervals < kPacingIntervals) return;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA native60 frame pacing: <12ms={} 12-15.5={} 15.5-18={} 18-25={} 25-40={} "
                ">40={} worst={:.1f}ms",
                p.buckets[0], p.buckets[1], p.buckets[2], p.buckets[3], p.buckets[4], p.buckets[5],
                p.worst_ms);
  p.buckets = {};
  p.worst_ms = 0;
  p.intervals = 0;
}

const FrameStageStat& stat(Stage s) { return g_stages[static_cast<size_t>(s)]; }

// "avg" or "total/frame" in ms: the stage's total over the report's frames.
double per_frame_ms(Stage s, uint64_t frames) {
  return static_cast<double>(stat(s).total_us) / (static_cast<double>(frames) * 1000.0);
}
double max_ms(Stage s) { return static_cast<double>(stat(s).max_us) / 1000.0; }

void write_reports(uint64_t f) {
  using S = Stage;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA frame stages (avg/max ms): timing {:.2f}/{:.2f}, update {:.2f}/{:.2f}, "
                "render+present {:.2f}/{:.2f}, guest present {:.2f}/{:.2f}",
                per_frame_ms(S::kTiming, f), max_ms(S::kTiming), per_frame_ms(S::kUpdate, f),
                max_ms(S::kUpdate), per_frame_ms(S::kRenderPresent, f), max_ms(S::kRenderPresent),
                per_frame_ms(S::kGuestPresent, f), max_ms(S::kGuestPresent));
  if (g_channels.samples != 0) {
    const double n = static_cast<double>(g_channels.samples);
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA engine timing channels (average): A {:.6f} s / {:.2f} Hz, B {:.6f} s / "
                  "{:.2f} Hz ({} samples)",
                  g_channels.sum[0] / n, g_channels.sum[1] / n, g_channels.sum[3] / n,
                  g_channels.sum[2] / n, g_channels.samples);
  }
  // "total/frame/max/calls" of one internal stage.
  auto t = [f](S s) {
    return fmt::format("{:.2f}/{:.2f}/{}", per_frame_ms(s, f), max_ms(s), stat(s).calls);
  };
  ORUN_LOG_INFO(CoreLog(),
                "VELRA guest-present internals (total/frame ms, max ms, calls): prepare {}, flush "
                "{}, queue {}, swap {}",
                t(S::kPrepare), t(S::kFlush), t(S::kQueue), t(S::kSwap));
  ORUN_LOG_INFO(CoreLog(),
                "VELRA swap internals A (total/frame ms, max ms, calls): flush {}, buffer {}, "
                "surface {}, edram {}",
                t(S::kSwapFlush), t(S::kSwapBuffer), t(S::kSwapSurface), t(S::kSwapEdram));
  ORUN_LOG_INFO(CoreLog(),
                "VELRA swap internals B (total/frame ms, max ms, calls): fence {}, wait {}, "
                "retire {}, finalize {}",
                t(S::kSwapFence), t(S::kSwapWait), t(S::kSwapRetire), t(S::kSwapFinalize));
}

}  // namespace

void SampleStage(Stage stage, uint64_t microseconds) {
  g_stages[static_cast<size_t>(stage)].Add(microseconds);
}

const FrameStageStat& StageStat(Stage stage) { return stat(stage); }

void SampleUpdateStage(int64_t start_ns) {
  if (!VELRA_FLAG(velra_engine_60fps)) return;
  SampleStage(Stage::kUpdate, MicrosecondsBetween(start_ns, seam::SteadyNanoseconds()));
}

void SampleTimeSourceCensus(uint8_t* base) {
  if (!VELRA_FLAG(velra_time_source_probe)) return;
  Census& c = g_census;
  const float unit = guest::load_f32(base, kCommonUnit);
  if (std::isfinite(unit)) {
    c.unit_sum += unit;
    if (unit < c.unit_min) c.unit_min = unit;
    if (unit > c.unit_max) c.unit_max = unit;
  }
  if (++c.frames % kCensusFrames != 0) return;
  std::array<uint64_t, static_cast<size_t>(TimeSourceConsumer::kCount)> taken{};
  for (size_t i = 0; i < taken.size(); ++i) taken[i] = time_source_consumers[i].exchange(0);
  const double n = static_cast<double>(c.channels.samples == 0 ? 1 : c.channels.samples);
  const auto& sum = c.channels.sum;
  ORUN_LOG_INFO(CoreLog(),
                "VELRA time-source census: frames 120, common unit 82E2DD44 avg/min/max "
                "{:.6f}/{:.6f}/{:.6f}; timing A value/rate {:.6f}/{:.2f}Hz, B value/rate "
                "{:.6f}/{:.2f}Hz; value units unresolved, observation only",
                c.unit_sum / static_cast<double>(kCensusFrames), c.unit_min, c.unit_max, sum[0] / n,
                sum[1] / n, sum[3] / n, sum[2] / n);
  ORUN_LOG_INFO(CoreLog(),
                "VELRA time-source consumers: common_delta animation_keyframe(825A4550)={} "
                "procedural_phase(825B0028)={} camera_scene_candidate(825E04C8)={} "
                "effect_oscillator(82605298)={}; independent_fixed_step spring(825B7C08)={} "
                "gameplay_countdowns(8265E7B8)={}; camera_publish(82740E08)={}",
                taken[0], taken[1], taken[2], taken[3], taken[4], taken[5], taken[6]);
  c.channels = {};
  c.unit_sum = 0;
  c.unit_min = std::numeric_limits<float>::infinity();
  c.unit_max = -std::numeric_limits<float>::infinity();
}

}  // namespace velra::native60

using namespace velra::native60;

// Timing call: timed, then the engine's timing block added up.
PPC_FUNC(sub_8258E000) {
  const int64_t start = seam::SteadyNanoseconds();
  __imp__sub_8258E000(ctx, base);
  if (VELRA_FLAG(velra_engine_60fps)) {
    SampleStage(Stage::kTiming, MicrosecondsBetween(start, seam::SteadyNanoseconds()));
    g_channels.Add(base);
  }
  if (VELRA_FLAG(velra_time_source_probe)) g_census.channels.Add(base);
}

// Engine present: marks the present path for its wrappers and times it.
PPC_FUNC(sub_8273C140) {
  const int64_t start = seam::SteadyNanoseconds();
  in_engine_present.store(VELRA_FLAG(velra_engine_60fps) ? 1 : 0);
  __imp__sub_8273C140(ctx, base);
  in_engine_present.store(0);
  if (VELRA_FLAG(velra_engine_60fps)) {
    SampleStage(Stage::kGuestPresent, MicrosecondsBetween(start, seam::SteadyNanoseconds()));
  }
}

// Present call: the pacing histogram, the render+present stage and the
// periodic stage reports.
PPC_FUNC(sub_8258E0D8) {
  const int64_t start = seam::SteadyNanoseconds();
  __imp__sub_8258E0D8(ctx, base);
  if (VELRA_FLAG(velra_native60_counter_scan)) count_interval(seam::SteadyNanoseconds());
  if (!VELRA_FLAG(velra_engine_60fps)) return;
  const int64_t now = seam::SteadyNanoseconds();
  SampleStage(Stage::kRenderPresent, MicrosecondsBetween(start, now));
  Report& r = g_report;
  ++r.frames;
  if (!r.started) {
    r.started = true;
    r.last_ns = now;
  }
  const uint64_t f = r.frames - r.frames_at_last;
  if (f < kReportFrames && now - r.last_ns < kReportNanoseconds) return;
  r.frames_at_last = r.frames;
  r.last_ns = now;
  write_reports(f);
  g_stages = {};
  g_channels = {};
}
