// Object deltas and region statistics: both compare a run of guest words with
// the copy taken before and count each changed word, through one comparison.
#include "change_statistics.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "native60_common.h"
#include "seam.h"
#include "velra_pch.h"

namespace velra::native60 {

namespace {

// An address below this counts as no object. Because that includes 0, a zero `object` field can
// mark a record as not armed.
constexpr uint32_t kGuestLow = 0x40000000;
constexpr uint32_t kGameStepFloat = 0x833B84CC;
constexpr uint64_t kDeltaPeriod = 600;
constexpr uint32_t kDeltaReports = 200;
constexpr uint64_t kRegionPeriod = 300;
constexpr uint32_t kRegionReports = 3000;

// The one comparison of both tools: every word of the run at `address` that
// differs from its copy, with the copy and the word now (host order).
template <class OnChange>
void for_each_change(const uint8_t* base, uint32_t address, const uint32_t* before, uint32_t words,
                     OnChange&& on_change) {
  // Words are compared as raw bits, so a float going from 0.0 to -0.0 counts as a change while an
  // unchanged NaN does not.
  for (uint32_t i = 0; i < words; ++i) {
    const uint32_t now = guest::load_u32(base, address + 4 * i);
    if (now != before[i]) on_change(i, before[i], now);
  }
}

void copy_words(const uint8_t* base, uint32_t address, uint32_t* out, uint32_t words) {
  for (uint32_t i = 0; i < words; ++i) out[i] = guest::load_u32(base, address + 4 * i);
}

// The difference of two words read as floats.
float float_delta(uint32_t before, uint32_t now) {
  // Reading 0x3F800000 and then 0x40000000 gives 1.0. A small integer counter going from 5 to 6
  // gives a tiny denormal instead, so it cannot pass for a float step of 1.0 or 0.5.
  return std::bit_cast<float>(now) - std::bit_cast<float>(before);
}

struct State {
  Native60ObjectDelta camera_clock{"826AC790"};
  Native60ObjectDelta runner{"826ACB20"};
  uint32_t delta_reports = 0;   // shared by both records
  uint32_t region_reports = 0;  // shared by every region
  // The order matters: Native60JetRacerRegions picks the address by the same index, 0 to 3 for the
  // racers and 4 to 7 for the records.
  std::array<Native60RegionStats, 8> racers{
      Native60RegionStats{"jet_racer0"}, Native60RegionStats{"jet_racer1"},
      Native60RegionStats{"jet_racer2"}, Native60RegionStats{"jet_racer3"},
      Native60RegionStats{"jet_rec0"},   Native60RegionStats{"jet_rec1"},
      Native60RegionStats{"jet_rec2"},   Native60RegionStats{"jet_rec3"}};
  // False until the first pass has copied all eight regions, which keeps that pass from ending a
  // measurement that never started.
  bool racers_begun = false;
};
State g;

// Assigning a fresh State also restores the names, since they are default member initialisers.
void reset_state() { g = State{}; }
const seam::ResetRegistration g_reset{&reset_state};

void clear_counters(Native60ObjectDelta& r) {
  r.int1.fill(0);
  r.float1.fill(0);
  r.half.fill(0);
  r.changes.fill(0);
}

}  // namespace

Native60ObjectDelta& FlagsCameraClockDelta() { return g.camera_clock; }
Native60ObjectDelta& FlagsRunnerDelta() { return g.runner; }

void Native60ObjectDeltaBegin(Native60ObjectDelta& record, const uint8_t* base, uint32_t object) {
  if (!VELRA_FLAG(velra_native60_counter_scan) || object < kGuestLow) {
    record.object = 0;
    return;
  }
  // Disarming leaves 0 here, so an object that returns after an unarmed call starts again from
  // zero counts, even at the same address.
  if (object != record.object) {
    record.calls = 0;
    clear_counters(record);
  }
  record.object = object;
  copy_words(base, object, record.before.data(), Native60ObjectDelta::kWords);
}

void Native60ObjectDeltaEnd(const uint8_t* base, Native60ObjectDelta& record) {
  if (record.object == 0) return;
  ++record.calls;
  for_each_change(base, record.object, record.before.data(), Native60ObjectDelta::kWords,
                  [&](uint32_t i, uint32_t before, uint32_t now) {
                    ++record.changes[i];
                    // The unsigned subtraction wraps before the cast: 5 to 4 gives 0xFFFFFFFF,
                    // read as -1, and 0xFFFFFFFF to 0 gives 1.
                    const auto step = static_cast<int32_t>(now - before);
                    if (step == 1 || step == -1) ++record.int1[i];
                    const float d = float_delta(before, now);
                    // The match is exact: 1.5 to 2.5 counts, but a step that rounding leaves
                    // slightly off 1.0 is counted only in `changes`.
                    if (d == 1.0f || d == -1.0f) {
                      ++record.float1[i];
                    } else if (d == 0.5f || d == -0.5f) {
                      ++record.half[i];
                    }
                  });
  if (record.calls % kDeltaPeriod != 0) return;
  // Past the report limit the counts are neither printed nor cleared.
  if (++g.delta_reports > kDeltaReports) return;
  const uint64_t threshold = record.calls / 4;
  for (uint32_t i = 0; i < Native60ObjectDelta::kWords; ++i) {
    if (record.changes[i] < threshold) continue;
    const uint32_t now = guest::load_u32(base, record.object + 4 * i);
    ORUN_LOG_INFO(CoreLog(),
                  "VELRA native60 object delta: fn={} object={:08X} calls={} offset={} changes={} "
                  "int1={} float1={} half={} int={} float={}",
                  record.fn, record.object, record.calls, 4 * i, record.changes[i], record.int1[i],
                  record.float1[i], record.half[i], static_cast<int32_t>(now),
                  std::bit_cast<float>(now));
  }
  clear_counters(record);
}

void Native60RegionStats::Begin(const uint8_t* base, uint32_t a, uint32_t n) {
  // The same address and length keep the counts, so repeated Begins add up to one reporting
  // period; only the copy is renewed.
  if (a != address || n != words) {
    address = a;
    words = n;
    calls = 0;
    changes.assign(n, 0);
    delta_sums.assign(n, 0.0);
  }
  before.resize(n);
  copy_words(base, a, before.data(), n);
}

void Native60RegionStats::End(const uint8_t* base) {
  ++calls;
  // An End without a Begin of this run has nothing to compare with.
  const auto n = static_cast<uint32_t>(std::min<size_t>(words, before.size()));
  for_each_change(base, address, before.data(), n, [&](uint32_t i, uint32_t old, uint32_t now) {
    ++changes[i];
    const float d = float_delta(old, now);
    // One NaN or infinity would spoil the sum for the rest of the period, and a huge jump would
    // swamp the mean. Such a change is left out of the sum but still counted in `changes`.
    if (std::isfinite(d) && std::fabs(d) < 10000.0f) delta_sums[i] += d;
  });
  if (calls % kRegionPeriod != 0) return;
  // Each region uses one report per period, so the eight racer regions together spend eight for
  // every 300 measured updates.
  if (++g.region_reports <= kRegionReports && words != 0) {
    // `calls` is 300 here, so the threshold is 100 changes. The mean printed below divides by all
    // calls: a word that moved by 0.5 in 150 of them shows 0.25.
    const uint64_t threshold = calls / 3;
    const float step = guest::load_f32(base, kGameStepFloat);
    for (uint32_t i = 0; i < words; ++i) {
      if (changes[i] < threshold) continue;
      const uint32_t now = guest::load_u32(base, address + 4 * i);
      ORUN_LOG_INFO(CoreLog(),
                    "VELRA native60 region: name={} addr={:08X} offset={} calls={} changes={} "
                    "mean_delta={:.6f} float={} int={} step={}",
                    name, address, 4 * i, calls, changes[i],
                    delta_sums[i] / static_cast<double>(calls), std::bit_cast<float>(now),
                    static_cast<int32_t>(now), step);
    }
  }
  // Done even when nothing was printed, so every period starts from zero.
  changes.assign(words, 0);
  delta_sums.assign(words, 0.0);
  calls = 0;
}

void Native60JetRacerRegions(const uint8_t* base) {
  if (!VELRA_FLAG(velra_native60_counter_scan)) return;
  // The addresses lie 0x344 bytes apart, exactly 209 words, and the records below 0xA0 bytes,
  // exactly 40 words, so neighbouring blocks neither overlap nor leave gaps.
  static constexpr uint32_t kRacer[4] = {0x834CDB00, 0x834CDE44, 0x834CE188, 0x834CE4CC};
  static constexpr uint32_t kRecord[4] = {0x834F7E00, 0x834F7EA0, 0x834F7F40, 0x834F7FE0};
  for (int i = 0; i < 8; ++i) {
    Native60RegionStats& r = g.racers[i];
    // End must come before Begin, which overwrites the copy from the previous update that End
    // compares against.
    if (g.racers_begun) r.End(base);
    if (i < 4) {
      r.Begin(base, kRacer[i], 209);
    } else {
      r.Begin(base, kRecord[i - 4], 40);
    }
  }
  g.racers_begun = true;
}

}  // namespace velra::native60
