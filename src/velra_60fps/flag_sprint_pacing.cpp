// The flag sprint at the 30-Hz pace inside a 60-Hz loop: its clocks advance
// by half steps, the runner and camera keyframes are sampled half-way between
// records, the computer runners' countdowns step once per two race steps and
// the gauges change by half per update. The sprint runs on the game's main
// thread; the blend fraction is per thread, so an evaluation anywhere else is
// a plain call.
#include "flag_sprint_pacing.h"

#include <cmath>

#include "change_statistics.h"
#include "flag_sprint_traces.h"
#include "held_counters.h"
#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

std::atomic<uint64_t> flags_update_marker{~uint64_t{0}};

namespace {

// Addresses below this bound count as no record: the blend stays off, and the race and gauge steps
// run their body with nothing adjusted.
constexpr uint32_t kGuestLow = 0x40000000;
constexpr uint32_t kClockA = 0x8398A4B0, kClockB = 0x8398A4B4;
constexpr uint32_t kFrameClock = 16;   // of the sprint record
constexpr uint32_t kRunnerTable = 32;  // of the race record
constexpr uint32_t kRunnerSize = 192;
// Within a runner record, a nonzero word at kCpu selects the computer runner's path; kGauge holds
// a float and kCountdown an integer word.
constexpr uint32_t kCpu = 0x74, kGauge = 0x9C, kCountdown = 0xA4;
constexpr uint32_t kNextKeyframe = 32;
constexpr int kKeyframeFloats = 16;

// The gauge's decay bands: below each bound the body subtracts its constant.
constexpr uint32_t kBandBounds[3] = {0x820BD90C, 0x821CE4A4, 0x821CB16C};
// One entry more than the bounds: the last serves a gauge at or above all three. These are guest
// addresses, so the constants are loaded from the game's own data at each call.
constexpr uint32_t kBandDecay[4] = {0x821CB0C0, 0x82064494, 0x821CE4B8, 0x821CD6F0};

struct Native60FlagsBlendState {
  bool active = false;
  float fraction = 0.0f;
};
thread_local Native60FlagsBlendState t_blend;

struct State {
  uint64_t clock_corrections = 0;
  uint64_t keyframe_blends = 0;
  uint64_t gauge_calls = 0;
  // Flips between 0 and 1 on each paced race step. A step that finds 0 puts the countdowns back,
  // one that finds 1 lets them stand, so the first step after a reset is a held one.
  uint8_t race_phase = 0;
};
State g_state;

void reset_state() {
  g_state = State{};
  flags_update_marker.store(~uint64_t{0});
  t_blend = Native60FlagsBlendState{};
}
const seam::ResetRegistration g_reset{&reset_state};

// The first bound above g decides, so the order of the bounds matters. A NaN fails each comparison
// and ends in the last band.
float decay_for(const uint8_t* base, float g) {
  int band = 3;
  for (int i = 0; i < 3; ++i) {
    if (g < guest::load_f32(base, kBandBounds[i])) {
      band = i;
      break;
    }
  }
  return guest::load_f32(base, kBandDecay[band]);
}

}  // namespace

// Lets the body take its full step and then takes half of it back. The clocks are read beforehand
// because the body overwrites them, and a fiber already paced at 30 Hz keeps its whole step, which
// would otherwise be slowed twice.
void HalveFlagsCameraClock(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  Native60NoteFiberContext(base, "826AC790 flags camera clock");
  const bool correct = TickScaleIsHalf() && !Native60FiberPacedAt30Hz(base);
  const float saved[2] = {guest::load_f32(base, kClockA), guest::load_f32(base, kClockB)};
  Native60ObjectDeltaBegin(FlagsCameraClockDelta(), base, guest::r32(ctx.r3));
  flags_update_marker.store(EngineFrame(), std::memory_order_relaxed);
  body(ctx, base);
  // The delta and the dump come before the correction, so the dump's race region, which covers
  // both clocks, shows them as the body left them.
  Native60ObjectDeltaEnd(base, FlagsCameraClockDelta());
  Native60FlagsCameraDump(base);
  if (!correct) return;
  int corrected = 0;
  const uint32_t clocks[2] = {kClockA, kClockB};
  for (int i = 0; i < 2; ++i) {
    // Just an advance of exactly 1.0 is halved: 10.0 stepped to 11.0 is stored as 10.5. A clock
    // that the body reset, stopped or moved by another amount keeps the body's value.
    if (guest::load_f32(base, clocks[i]) == saved[i] + 1.0f) {
      guest::store_f32(base, clocks[i], saved[i] + 0.5f);
      ++corrected;
    }
  }
  if (corrected == 0) return;
  const uint64_t n = ++g_state.clock_corrections;
  if (n < 5 || n % 600 == 0) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 flags camera clock halved: calls={} clock={} "
                  "corrected={}",
                  n, guest::load_f32(base, kClockA), corrected);
  }
}

// Hands the fraction to the keyframe evaluators through t_blend, since they are called from inside
// the body and have no argument for it.
void PublishFlagsBlend(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  minigame_update_marker.store(EngineFrame(), std::memory_order_relaxed);
  t_blend = Native60FlagsBlendState{};
  const uint32_t record = guest::r32(ctx.r3);
  if (TickScaleIsHalf() && record >= kGuestLow) {
    const float c = guest::load_f32(base, record + kFrameClock);
    // Clock values outside 1 to below 120, and non-finite ones, leave the blend off. Inside the
    // range 7.5 gives a fraction of 0.5, while 7.0 gives 0 and the evaluators run once.
    if (std::isfinite(c) && c >= 1.0f && c < 120.0f) {
      t_blend = Native60FlagsBlendState{true, c - std::floor(c)};
    }
  }
  // Has to run before the runner trace below, which relies on the runner table this scan finds.
  Native60FlagsRegionScan(base, record);
  Native60ObjectDeltaBegin(FlagsRunnerDelta(), base, record);
  body(ctx, base);
  // Cleared as soon as the body returns, so a later evaluation on this thread outside the runner
  // update is not blended.
  t_blend = Native60FlagsBlendState{};
  Native60ObjectDeltaEnd(base, FlagsRunnerDelta());
  Native60FlagsRunnerTrace(base, record);
}

// Evaluates the following record first and the current one second, both into the same output, then
// mixes the two. Running the current record last leaves the registers and the output as a plain
// call would before the blend is applied.
void Native60BlendFlagsKeyframe(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  const Native60FlagsBlendState blend = t_blend;
  if (!blend.active || !(blend.fraction > 0.0f)) {
    body(ctx, base);
    return;
  }
  const uint32_t out = guest::r32(ctx.r3);
  // The extra evaluation works on a copy of the registers, so the real call still starts from the
  // caller's context.
  PPCContext scratch = ctx;
  scratch.r4 = uint64_t{guest::r32(ctx.r4) + kNextKeyframe};
  body(scratch, base);
  float next[kKeyframeFloats];
  for (int i = 0; i < kKeyframeFloats; ++i) next[i] = guest::load_f32(base, out + 4 * i);
  body(ctx, base);
  for (int i = 0; i < kKeyframeFloats; ++i) {
    const float cur = guest::load_f32(base, out + 4 * i);
    // With a current value of 2.0, a next value of 4.0 and a fraction of 0.5 this gives 3.0. A
    // result that is not finite is not stored, and the current record's value remains.
    const float v = (next[i] - cur) * blend.fraction + cur;
    if (std::isfinite(v)) guest::store_f32(base, out + 4 * i, v);
  }
  const uint64_t n = ++g_state.keyframe_blends;
  if (n < 5 || n % 600 == 0) {
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 flags keyframe blended: calls={} fraction={}", n,
                  blend.fraction);
  }
}

void PaceFlagsRaceStep(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  Native60NoteFiberContext(base, "826AE108 flags race step");
  const uint32_t race = guest::r32(ctx.r3);
  const uint32_t table = race >= kGuestLow ? guest::load_u32(base, race + kRunnerTable) : 0;
  // Steps that take this way out do not flip the phase, so the alternation counts paced steps
  // alone.
  if (!TickScaleIsHalf() || race < kGuestLow || Native60FiberPacedAt30Hz(base) ||
      table < kGuestLow) {
    body(ctx, base);
    return;
  }
  const uint32_t saved[2] = {guest::load_u32(base, table + kCountdown),
                             guest::load_u32(base, table + kRunnerSize + kCountdown)};
  body(ctx, base);
  const uint8_t old = g_state.race_phase;
  g_state.race_phase = old ^ 1;
  if (old == 1) return;
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t runner = table + kRunnerSize * k;
    // The word is put back just for a computer runner whose countdown fell by exactly one; a
    // reload or an idle countdown stands. From 10, the held step goes to 9 and back to 10, and the
    // next step leaves 9.
    if (guest::load_u32(base, runner + kCpu) != 0 &&
        guest::load_u32(base, runner + kCountdown) == saved[k] - 1) {
      guest::store_u32(base, runner + kCountdown, saved[k]);
    }
  }
}

void PaceFlagsGauge(PPCContext& ctx, uint8_t* base, PPCFunc* body) {
  Native60NoteFiberContext(base, "826AFAE0 flags gauge");
  const uint32_t runner = guest::r32(ctx.r3);
  if (!TickScaleIsHalf() || runner < kGuestLow || Native60FiberPacedAt30Hz(base)) {
    body(ctx, base);
    return;
  }
  const bool cpu = guest::load_u32(base, runner + kCpu) != 0;
  const float before = guest::load_f32(base, runner + kGauge);
  const float d = decay_for(base, before);
  if (!cpu) {
    // Half the decay is added in advance, so the body's full subtraction nets to half: with 10 and
    // a decay of 1 the body starts from 10.5 and ends at 9.5. Any gain the body adds stays whole.
    if (std::isfinite(d)) guest::store_f32(base, runner + kGauge, before + 0.5f * d);
    body(ctx, base);
  } else {
    body(ctx, base);
    const float after = guest::load_f32(base, runner + kGauge);
    float h = after - before;
    const auto s = static_cast<float>(VELRA_FLAG(velra_native60_flags_cpu_strength));
    // The net change plus the decay is the gain, and that part alone is scaled. From 10 to 13 with
    // a decay of 1 the gain is 4; a strength of 0.5 makes it 2, the change 1, and the stored gauge
    // 10.5. A strength outside 0 to 1 leaves the gain alone.
    if (s > 0.0f && s < 1.0f && std::isfinite(d) && h + d > 0.0f) h = (h + d) * s - d;
    if (std::isfinite(after)) guest::store_f32(base, runner + kGauge, before + 0.5f * h);
  }
  const uint64_t n = ++g_state.gauge_calls;
  if (n < 5 || n % 1200 == 0) {
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 flags gauge: calls={} cpu={} before={} after={}", n,
                  cpu, before, guest::load_f32(base, runner + kGauge));
  }
}

}  // namespace velra::native60

using velra::native60::Native60BlendFlagsKeyframe;

PPC_FUNC(sub_826AC790) { velra::native60::HalveFlagsCameraClock(ctx, base, __imp__sub_826AC790); }
PPC_FUNC(sub_826ACB20) { velra::native60::PublishFlagsBlend(ctx, base, __imp__sub_826ACB20); }
// Both evaluators share the same register use, so one blend serves them.
PPC_FUNC(sub_826AB800) { Native60BlendFlagsKeyframe(ctx, base, __imp__sub_826AB800); }
PPC_FUNC(sub_826ABE00) { Native60BlendFlagsKeyframe(ctx, base, __imp__sub_826ABE00); }
PPC_FUNC(sub_826AE108) { velra::native60::PaceFlagsRaceStep(ctx, base, __imp__sub_826AE108); }
PPC_FUNC(sub_826AFAE0) { velra::native60::PaceFlagsGauge(ctx, base, __imp__sub_826AFAE0); }
