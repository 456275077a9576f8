// The race standings and bookkeeping: the ranking of the four racers
// (finished racers by finish time, above every unfinished one; unfinished
// ones by lap and segment, then by the distance past the segment's start
// gate), each racer's share of the race, the race time of the racers racing,
// the all-finished word, and the reset of the status block at race set-up.
#include <algorithm>
#include <array>

#include "minigames/watercraft_race/progress_support.h"
#include "minigames/watercraft_race/race_records.h"
#include "velra_pch.h"

using namespace velra::game::watercraft;
using namespace velra::game::watercraft::progress_support;

namespace {

constexpr uint32_t kNoFinishKey = 0x8228A068;  // finish key of a racer without finish time
constexpr uint32_t kAbsentDistance = 0x8228B9B0;
constexpr int32_t kNoProgress = -10000000;
constexpr int32_t kProgressPerLap = 10000;
constexpr int32_t kRacingState = 2;
constexpr int32_t kFinished = 3;
constexpr int32_t kRetired = 4;
constexpr int32_t kOut = 5;
constexpr int32_t kSegmentLimit = 64;

// One racer's standing: finished (with its finish time), progress and
// distance keys.
struct Standing {
  int32_t finished;
  float finish;
  int32_t progress;
  float distance;
};

bool better(const Standing& x, const Standing& y) {
  if (x.finished != y.finished) return x.finished > y.finished;
  if (x.finished == 1) return x.finish < y.finish;
  if (x.progress != y.progress) return x.progress > y.progress;
  return x.distance > y.distance;
}

// Racer k's share of the whole race: laps done plus the part of its segment
// behind it, over the number of laps.
float race_share(const uint8_t* base, const RacerProgress& r, int32_t laps) {
  const int32_t lap = r.laps;
  if (lap < 0) return image_float(base, kZero);
  if (lap >= laps) return image_float(base, kOne);
  const int32_t count = std::min<int32_t>(gate_count(base), kSegmentLimit);
  const uint32_t s =
      static_cast<uint32_t>(std::max<int32_t>(std::min<int32_t>(r.segment[1], count - 1), 0));
  float v = static_cast<float>(lap) + guest::load_f32(base, kTrackStart + 4 * s);
  v = guest::fma(r.gate_distance / guest::load_f32(base, kTrackLength + 4 * s),
                 guest::load_f32(base, kTrackShare + 4 * s), v);
  if (laps > 0) return (image_float(base, kOne) / static_cast<float>(laps)) * v;
  return image_float(base, kZero) * v;
}

}  // namespace

// r3 = `RaceStatusBlock`, r4 = the `RacerProgress` array (the fixed one is
// used).
PPC_FUNC_IMPL(__imp__sub_82646DE8) {
  RaceStatusBlock& status = race_status(base, guest::r32(ctx.r3));
  const int32_t laps = status.laps;
  const float zero = image_float(base, kZero);
  const bool retire_ties = kPlayMode(base) == 3;
  std::array<Standing, kRacerCount> keys{};
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    const RacerProgress& r = progress(base, k);
    Standing& key = keys[k];
    // The end of the last lap is the finish time; a race of no laps, or of
    // more than the lap block holds, has none.
    const float end = laps >= 1 && laps <= 3 ? r.lap_times.end_time[laps - 1].get() : zero;
    key.finished = end > zero ? 1 : 0;
    key.finish = key.finished ? end : image_float(base, kNoFinishKey);
    if (r.phase == 0) {
      key.progress = kNoProgress;
      key.distance = image_float(base, kAbsentDistance);
    } else if (retire_ties && (r.phase == kRetired || r.phase == kOut)) {
      key.progress = kNoProgress;
      key.distance = r.index == 0 ? image_float(base, kAbsentDistance) : zero;
    } else {
      key.progress = add_wrapping(
          static_cast<int32_t>(uint32_t{kProgressPerLap} * static_cast<uint32_t>(r.laps.get())),
          r.segment[1]);
      key.distance = r.gate_distance;
    }
  }
  std::array<uint32_t, kRacerCount> order = {0, 1, 2, 3};
  for (uint32_t a = 0; a + 1 < kRacerCount; ++a) {
    uint32_t best = a;
    for (uint32_t b = a + 1; b < kRacerCount; ++b) {
      if (better(keys[order[b]], keys[order[best]])) best = b;
    }
    std::swap(order[a], order[best]);
  }
  for (uint32_t r = 0; r < kRacerCount; ++r) {
    status.rank[order[r]] = static_cast<int32_t>(r);
    status.at_rank[r] = static_cast<int32_t>(order[r]);
    status.finish_key[r] = keys[r].finish;
    status.progress_key[r] = keys[r].progress;
    status.distance_key[r] = keys[r].distance;
  }
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    status.fraction[k] = race_share(base, progress(base, k), laps);
  }
}

// r3 = `RaceStatusBlock`, r4 = the `RacerProgress` array.
PPC_FUNC_IMPL(__imp__sub_82646CB0) {
  const uint32_t block = guest::r32(ctx.r3);
  sub_82646DE8(ctx, base);
  if (guest::load_u8(base, kPauseByte.address) != 0) return;
  RaceStatusBlock& status = race_status(base, block);
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    if (race_slot(base, k).mode == kRacingState) {
      status.race_time[k] = add_wrapping(status.race_time[k], 1);
    }
  }
  const int32_t mode = kPlayMode(base);
  if (mode != 3 && mode != 0) {
    status.all_finished = 0;
    return;
  }
  // Everyone taking part, not excused by the cast, has finished.
  status.all_finished = 1;
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    if (guest::load_u32(base, kRacerPresent + 4 * k) == 0) continue;
    if (guest::load_u32(base, kCastSlotActive + 4 * k) != 0) continue;
    if (progress(base, k).phase == kFinished) continue;
    status.all_finished = 0;
    break;
  }
}

// Clears the status block at race set-up, all but the race active word, and
// starts the standings: racers in the race, every rank 3, the segment limit.
PPC_FUNC_IMPL(__imp__sub_82646BC0) {
  guest::Frame frame(ctx, base, 0x1F0);
  const uint32_t kept = frame.local(0x50);
  ctx.r3 = kept;
  ctx.r4 = kRaceStatus;
  ctx.r5 = sizeof(RaceStatusBlock);
  sub_829EFE60(ctx, base);
  ctx.r3 = kRaceStatus;
  ctx.r4 = 0;
  ctx.r5 = sizeof(RaceStatusBlock);
  sub_829F0480(ctx, base);
  RaceStatusBlock& status = race_status(base);
  status.active = guest::load_u32(base, kept + offsetof(RaceStatusBlock, active));
  int32_t in_race = 0;
  for (uint32_t k = 0; k < kRacerCount; ++k) {
    if (progress(base, k).phase != 0) ++in_race;
  }
  status.racer_count = in_race;
  for (be<int32_t>& rank : status.rank) rank = 3;
  status.segment_limit = std::min<int32_t>(gate_count(base), kSegmentLimit);
}
