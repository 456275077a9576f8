// The watercraft race's per-update steps at half rate for a 60-Hz loop. Each
// hook calls its body unchanged and then corrects what the body moved: the
// racers' bounded counter and steering, the race-state frames and start
// countdown, the jet update's counters, the rider words and the pole frames.
// Every correction depends only on the values before and after the body and
// on small per-racer carries; carries and alternation bytes run on from one
// race to the next.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "native60_common.h"
#include "race_markers.h"
#include "race_pacing.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

constexpr uint32_t kRacers = 0x834CD960;
constexpr uint32_t kRacerBytes = 836;
constexpr uint32_t kRacerCount = 8;
constexpr uint32_t kRaceStates = 0x834D8CA0;
constexpr uint32_t kRaceStateBytes = 44;
constexpr uint32_t kRaceStateCount = 4;
constexpr uint32_t kIntroState = 0x834D8CB0;  // state word of race-state record 0
constexpr std::array<uint32_t, 4> kRiderWords = {0x834D9A44, 0x834D9B14, 0x834D9BE4, 0x834D9CB4};

// Racer record fields.
constexpr uint32_t kLean = 744, kSteerInput = 740;
constexpr uint32_t kControlWordA = 672, kControlWordB = 676;
constexpr uint32_t kCounterScaled = 772, kCounterShare = 776, kSteerScaled = 780;
constexpr uint32_t kCounter = 784, kCounterLimit = 792, kSteer = 796, kRacerFlags = 824;

// Guest constants of the counter and the steering.
constexpr uint32_t kCounterScale = 0x823EBAEC;
constexpr uint32_t kSteerScale = 0x823EBF20;
constexpr uint32_t kTargetScale = 0x823EBF24;
constexpr uint32_t kInputWeight = 0x821CE820;
constexpr uint32_t kLeanWeight = 0x821CD678;
constexpr uint32_t kRateToward = 0x821CB088;
constexpr uint32_t kRateBack = 0x82200B40;
constexpr uint32_t kSteerRound = 0x820BD90C;

// The jet update's counters and the change one update makes to each.
struct JetCounter {
  uint32_t offset;
  int32_t step;
};
constexpr std::array<JetCounter, 8> kJetCounters = {
    {{68, 3}, {664, 3}, {668, 3}, {728, 3}, {660, 1}, {720, -1}, {724, -1}, {88, -1}}};

struct RaceState {
  std::array<int32_t, kRacerCount> counter_carry{};
  std::array<double, kRacerCount> steer_accumulator{};
  std::array<uint8_t, kRacerCount> steer_alternation{};
  uint64_t racer0_last_frame = 0;
  uint64_t controls_calls = 0;
  std::array<uint8_t, kRaceStateCount> frame_alternation{};
  std::array<uint8_t, kRaceStateCount> countdown_alternation{};
  uint64_t race_state_calls = 0;
  std::array<std::array<int32_t, 8>, kRacerCount> jet_carry{};
  uint64_t jet_steps = 0;
  std::array<uint8_t, 4> rider_alternation{};
  std::array<double, kRacerCount> pole_1260{};
  std::array<double, kRacerCount> pole_1252{};
};
RaceState g_race;
std::atomic<uint32_t> g_pole_corrections{0};

void reset_state() {
  g_race = RaceState{};
  g_pole_corrections.store(0);
}
const seam::ResetRegistration g_reset{&reset_state};

// The racer index of a racer record's address, or -1.
int racer_index(uint64_t r3) {
  const uint32_t d = guest::r32(r3) - kRacers;
  if (d > kRacerBytes * kRacerCount - 1 || d % kRacerBytes != 0) return -1;
  return static_cast<int>(d / kRacerBytes);
}

int32_t s32(uint8_t* base, uint32_t address) {
  return static_cast<int32_t>(guest::load_u32(base, address));
}
void put_s32(uint8_t* base, uint32_t address, int64_t value) {
  guest::store_u32(base, address, static_cast<uint32_t>(static_cast<int32_t>(value)));
}
float f32(uint8_t* base, uint32_t address) { return guest::load_f32(base, address); }

// t / 2 rounded toward zero, the remainder kept in the carry.
int64_t halve(int64_t change, int32_t& carry) {
  const int64_t t = change + carry;
  const int64_t h = t / 2;
  carry = static_cast<int32_t>(t - 2 * h);
  return h;
}

// The steering's rounding: add the offset for non-negative values, subtract it
// for negative ones, truncate.
int32_t round_steer(double a, double round) {
  return guest::to_s32(a >= 0 ? a + round : a - round);
}

}  // namespace

bool IntroBisectSkips(uint8_t* base, int32_t group) {
  return VELRA_FLAG(velra_native60_intro_bisect) == group && group != 0 && TickScaleIsHalf() &&
         RaceRunning() && guest::load_u32(base, kIntroState) == 0 && (EngineFrame() & 1) != 0;
}

void skip_on_bisect_frames(PPCContext& ctx, uint8_t* base, const IntroBisectRow& row,
                           PPCFunc* body) {
  if (IntroBisectSkips(base, row.group)) return;
  body(ctx, base);
}

}  // namespace velra::native60

using namespace velra::native60;

// Bounded racer counter (+784): half the body's change per call, the odd unit
// carried (rounded toward minus infinity), clamped to 0..limit, with its two
// derived floats written again.
PPC_FUNC(sub_82631818) {
  const uint32_t racer = guest::r32(ctx.r3);
  const int r = racer_index(ctx.r3);
  if (r < 0 || !TickScaleIsHalf() || (guest::load_u32(base, racer + kRacerFlags) & 1) != 0) {
    __imp__sub_82631818(ctx, base);
    return;
  }
  const int64_t before = s32(base, racer + kCounter);
  __imp__sub_82631818(ctx, base);
  const int64_t after = s32(base, racer + kCounter);
  const int64_t limit = s32(base, racer + kCounterLimit);
  int32_t& carry = g_race.counter_carry[r];
  const int64_t t = after - before + carry;
  const int64_t h = t >= 0 ? t / 2 : -((1 - t) / 2);  // floor(t / 2)
  const int64_t rest = t - 2 * h;
  const int64_t v = std::max<int64_t>(before + h, 0);
  const int64_t stored = std::min(v, limit);
  carry = (stored == 0 || limit <= v) ? 0 : static_cast<int32_t>(rest);
  put_s32(base, racer + kCounter, stored);
  const auto value = static_cast<float>(stored);
  guest::store_f32(base, racer + kCounterScaled, value * f32(base, kCounterScale));
  if (limit != 0) {
    guest::store_f32(base, racer + kCounterShare, value / static_cast<float>(limit));
  }
}

// Racer controls: the lean change halved, the two control words kept from
// every other call, and the steering moved toward its target with the factor
// that takes two calls as far as the body takes one, never past the body's
// own value. Racer 0's first call after 120 idle engine frames reports the
// start of a race at any tick scale.
PPC_FUNC(sub_82631908) {
  const uint32_t racer = guest::r32(ctx.r3);
  const int r = racer_index(ctx.r3);
  if (r < 0) {
    __imp__sub_82631908(ctx, base);
    return;
  }
  RaceState& s = g_race;
  if (r == 0) {
    const uint64_t frame = EngineFrame();
    if (frame >= s.racer0_last_frame + 121) {
      ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet controls start: engine_frame={} tick_scale={}",
                    frame, static_cast<float>(VELRA_FLAG(velra_native60_tick_scale)));
    }
    s.racer0_last_frame = frame;
  }
  if (!TickScaleIsHalf()) {
    __imp__sub_82631908(ctx, base);
    return;
  }
  const uint32_t flags = guest::load_u32(base, racer + kRacerFlags);
  const int32_t old_steer = s32(base, racer + kSteer);
  const float lean_before = f32(base, racer + kLean);
  const uint32_t word_a = guest::load_u32(base, racer + kControlWordA);
  const uint32_t word_b = guest::load_u32(base, racer + kControlWordB);
  __imp__sub_82631908(ctx, base);

  const uint8_t was = s.steer_alternation[r];
  s.steer_alternation[r] = was ^ 1;
  if (was == 0) {
    guest::store_u32(base, racer + kControlWordA, word_a);
    guest::store_u32(base, racer + kControlWordB, word_b);
  }
  const float lean_after = f32(base, racer + kLean);
  if (std::isfinite(lean_before) && std::isfinite(lean_after)) {
    guest::store_f32(base, racer + kLean, lean_before + (lean_after - lean_before) * 0.5f);
  }
  double& acc = s.steer_accumulator[r];
  if ((flags & 2) != 0) {
    acc = s32(base, racer + kSteer);
    return;
  }
  const float lean_part = lean_after * f32(base, kLeanWeight);
  const auto sum = static_cast<float>(
      guest::fma(static_cast<double>(f32(base, racer + kSteerInput)),
                 static_cast<double>(f32(base, kInputWeight)), static_cast<double>(lean_part)));
  const float target = sum * f32(base, kTargetScale);
  if (!std::isfinite(target)) return;
  const double old = old_steer;
  if (std::fabs(acc - old) >= 1.0) acc = old;
  const bool toward = std::fabs(target) > std::fabs(old);
  const double rate = f32(base, toward ? kRateToward : kRateBack);
  if (!(rate > 0.0 && rate <= 1.0)) return;
  const double round = f32(base, kSteerRound);
  const int32_t body_steer = round_steer(old + (target - old) * rate, round);
  int32_t steer;
  if (body_steer == old_steer) {
    steer = old_steer;
    acc = old;
  } else {
    const double w = std::min(rate * (toward ? 1.3 : 1.0), 0.95);
    const double c = 1.0 - std::sqrt(1.0 - w);
    acc += (target - acc) * c;
    const int32_t paced = round_steer(acc, round);
    if ((old_steer < body_steer && paced > body_steer) ||
        (old_steer > body_steer && paced < body_steer)) {
      steer = body_steer;
      acc = body_steer;
    } else {
      steer = paced;
    }
  }
  put_s32(base, racer + kSteer, steer);
  guest::store_f32(base, racer + kSteerScaled, static_cast<float>(steer) * f32(base, kSteerScale));
  const uint64_t calls = ++s.controls_calls;
  if (calls < 5 || calls % 3600 == 0) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 jet controls paced: calls={} racer={} steer {}->{} "
                  "target={:.2f} rate={:.4f} round={:.3f}",
                  calls, r, old_steer, steer, target, rate, round);
  }
}

// Race state of one record: the frame counter +1 and +2 in turn where the
// body adds 3, and in the countdown state the count -1 and -2 in turn where
// the body subtracts 3, with the countdown digit derived again.
PPC_FUNC(sub_82640B70) {
  const uint32_t d = guest::r32(ctx.r3) - kRaceStates;
  if (!TickScaleIsHalf() || d >= kRaceStateBytes * kRaceStateCount || d % kRaceStateBytes != 0) {
    __imp__sub_82640B70(ctx, base);
    return;
  }
  const uint32_t index = d / kRaceStateBytes;
  const uint32_t record = kRaceStates + d;
  const int32_t state = s32(base, record + 16);
  const int32_t frames = s32(base, record + 20);
  const int32_t count = s32(base, record + 24);
  __imp__sub_82640B70(ctx, base);
  RaceState& s = g_race;
  const int32_t state_after = s32(base, record + 16);
  if (state_after == state &&
      static_cast<uint32_t>(s32(base, record + 20)) - static_cast<uint32_t>(frames) == 3) {
    const uint8_t was = s.frame_alternation[index];
    s.frame_alternation[index] = was ^ 1;
    put_s32(base, record + 20, int64_t{frames} + (was == 0 ? 1 : 2));
  }
  if (state == 1 && state_after == 1 &&
      static_cast<uint32_t>(count) - static_cast<uint32_t>(s32(base, record + 24)) == 3) {
    const uint8_t was = s.countdown_alternation[index];
    s.countdown_alternation[index] = was ^ 1;
    const auto paced = static_cast<int32_t>(int64_t{count} - (was == 0 ? 1 : 2));
    put_s32(base, record + 24, paced);
    put_s32(base, record + 28, std::clamp(paced / 90, -1, 2) + 1);
  }
  const uint64_t calls = ++s.race_state_calls;
  if (calls < 5 || calls % 3600 == 0) {
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 jet race state paced: calls={} racer={} state={} frames={} "
                  "count={}",
                  calls, index, state_after, s32(base, record + 20), s32(base, record + 24));
  }
}

// Jet update of a racer: its eight counters at half rate with carries (only
// where the body made its usual change); member of intro bisect group 1.
PPC_FUNC(sub_82630458) {
  if (IntroBisectSkips(base, 1)) return;
  const uint32_t racer = guest::r32(ctx.r3);
  const int r = racer_index(ctx.r3);
  if (r < 0 || !TickScaleIsHalf()) {
    __imp__sub_82630458(ctx, base);
    return;
  }
  std::array<int32_t, 8> before{};
  for (size_t k = 0; k < kJetCounters.size(); ++k) {
    before[k] = s32(base, racer + kJetCounters[k].offset);
  }
  __imp__sub_82630458(ctx, base);
  RaceState& s = g_race;
  for (size_t k = 0; k < kJetCounters.size(); ++k) {
    const uint32_t at = racer + kJetCounters[k].offset;
    const auto change = static_cast<int32_t>(static_cast<uint32_t>(s32(base, at)) -
                                             static_cast<uint32_t>(before[k]));
    if (change != kJetCounters[k].step) continue;
    put_s32(base, at, int64_t{before[k]} + halve(change, s.jet_carry[r][k]));
    ++s.jet_steps;
  }
  if (s.jet_steps != 0 && (s.jet_steps < 8 || s.jet_steps % 20000 == 0)) {
    ORUN_LOG_INFO(
        CoreLog(), "VELRA native60 jet counters paced: steps={} racer={} +68={} +664={} +668={}",
        s.jet_steps, r, s32(base, racer + 68), s32(base, racer + 664), s32(base, racer + 668));
  }
}

// Rider update: each rider word the body raised by 2 moves +1 and +2 in turn
// while the race runs; member of intro bisect group 2.
PPC_FUNC(sub_82643028) {
  if (IntroBisectSkips(base, 2)) return;
  if (!TickScaleIsHalf() || !RaceRunning()) {
    __imp__sub_82643028(ctx, base);
    return;
  }
  std::array<uint32_t, 4> before{};
  for (size_t k = 0; k < kRiderWords.size(); ++k) before[k] = guest::load_u32(base, kRiderWords[k]);
  __imp__sub_82643028(ctx, base);
  for (size_t k = 0; k < kRiderWords.size(); ++k) {
    if (guest::load_u32(base, kRiderWords[k]) - before[k] != 2) continue;
    const uint8_t was = g_race.rider_alternation[k];
    g_race.rider_alternation[k] = was ^ 1;
    guest::store_u32(base, kRiderWords[k], before[k] + (was == 0 ? 1 : 2));
  }
}

namespace {

// A frame step the pole update makes: a whole number of frames from 1 to 4.
bool whole_frame_step(float before, float after) {
  const double d = static_cast<double>(after) - static_cast<double>(before);
  return d >= 1.0 && d <= 4.0 && d == std::floor(d);
}

uint32_t advance_pole(double& acc) {
  acc += 1.5;
  const double step = std::floor(acc);
  acc -= step;
  return static_cast<uint32_t>(step);
}

}  // namespace

// Pole frames of a pole object (jet physics, worker thread 1): the frame
// position that the body moved by whole frames advances 1.5 frames per call
// instead, the half frame carried per racer.
PPC_FUNC(sub_82633FE0) {
  const uint32_t pole = guest::r32(ctx.r3);
  if (!TickScaleIsHalf() || !RaceRunning() || pole == 0) {
    __imp__sub_82633FE0(ctx, base);
    return;
  }
  const float a = f32(base, pole + 1260), b = f32(base, pole + 1252);
  __imp__sub_82633FE0(ctx, base);
  const float a2 = f32(base, pole + 1260), b2 = f32(base, pole + 1252);
  const uint32_t r = guest::load_u32(base, pole) & 7;
  const char* field = nullptr;
  float before = 0.0f, raw = 0.0f, paced = 0.0f;
  if (whole_frame_step(b, b2)) {
    field = "+1252";
    before = b;
    raw = b2;
    paced = b + static_cast<float>(advance_pole(g_race.pole_1252[r]));
    guest::store_f32(base, pole + 1252, paced);
    if (a2 == b2) guest::store_f32(base, pole + 1260, paced);
  } else if (whole_frame_step(a, a2)) {
    field = "+1260";
    before = a;
    raw = a2;
    paced = a + static_cast<float>(advance_pole(g_race.pole_1260[r]));
    guest::store_f32(base, pole + 1260, paced);
  } else {
    return;
  }
  if (g_pole_corrections.fetch_add(1) < 8) {
    ORUN_LOG_INFO(CoreLog(), "VELRA native60 jet pole frame paced ({}): racer={} {} -> {} (raw {})",
                  field, r, before, paced, raw);
  }
}
