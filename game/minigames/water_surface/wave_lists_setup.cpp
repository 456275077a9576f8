// Set-up of the three wave-source lists before a race: list A and the wave
// emitters from the course table, list B with the four bow-wave producers and
// the course source point, list C with the four wake producers. Every source
// set up here rests finished (phase 3) until a producer or an emitter
// restarts it.
#include <algorithm>

#include "minigames/water_surface/wave_producers.h"
#include "velra_pch.h"

using namespace velra::game::water;

namespace {

constexpr uint32_t kEmitterBytes = 12;  // {ring address, ring size, -1}
constexpr uint32_t kWakeGroupBytes = kWakeSlotsPerRacer * kSourceBytes;  // 2,480

// A source in its starting state: finished, its slot number and parameters.
void start_source(uint8_t* base, uint32_t source, int32_t slot, uint32_t params) {
  guest::fill_guest(base, source, 0, kSourceBytes);
  auto& s = guest::at<WaveSource>(base, source);
  s.slot = slot;
  s.phase = kFinished;
  const float zero = guest::load_f32(base, kImageZero);
  s.envelope = zero;
  s.progress = zero;
  s.params = params;
}

uint32_t course_row(uint8_t* base) {
  return kCourseTable + kCourseRowBytes * static_cast<uint32_t>(water_header(base).course.get());
}

}  // namespace

// Course list set-up: the course's groups (at most 25) fill list A from its
// start, one block of consecutive slots a group, and each group's emitter
// rings over its block. A group that no longer fits the 120 slots ends the
// set-up of groups; the emitter count then counts only the groups set up, so
// the wave update never runs an emitter whose ring lies past list A. The
// slots left over are unused (slot word -1).
PPC_FUNC_IMPL(__imp__sub_826568B8) {
  const uint32_t row = course_row(base);
  const uint32_t groups = std::min(guest::load_u32(base, row + 4), kCourseGroups);
  const uint32_t descriptors = guest::load_u32(base, row);
  kEmitterCount(base) = static_cast<int32_t>(groups);

  uint32_t total = 0;
  for (uint32_t g = 0; g < groups; ++g) {
    const uint32_t group = descriptors + kParamsBytes * g;
    const uint32_t n = guest::load_u32(base, group);
    const uint32_t emitter = kEmitters + kEmitterBytes * g;
    guest::fill_guest(base, emitter, 0, kEmitterBytes);
    guest::store_u32(base, emitter + 8, 0xFFFFFFFFu);
    guest::store_u32(base, emitter + 4, n);
    guest::store_u32(base, emitter + 0, kCourseSources + kSourceBytes * total);
    if (total + n > kCourseSlots) {
      kEmitterCount(base) = static_cast<int32_t>(g);
      break;
    }
    for (uint32_t s = total; s < total + n; ++s)
      start_source(base, kCourseSources + kSourceBytes * s, static_cast<int32_t>(s), group);
    total += n;
  }
  for (uint32_t s = total; s < kCourseSlots; ++s) {
    const uint32_t source = kCourseSources + kSourceBytes * s;
    guest::fill_guest(base, source, 0, kSourceBytes);
    guest::at<WaveSource>(base, source).slot = -1;
  }
}

// Bow-wave side set-up: the course source point (the centroid of the course
// line), the four producers sharing list B and its parameter table, and list
// B's 80 sources.
PPC_FUNC_IMPL(__imp__sub_82656A28) {
  const uint32_t line = producers::course_line(base);
  if (line != 0) {
    ctx.r3 = line;
    sub_826550D8(ctx, base);
  }
  for (uint32_t k = 0; k < kWaterRacers; ++k) {
    const uint32_t producer = kBowProducers + sizeof(BowWaveProducer) * k;
    guest::fill_guest(base, producer, 0, sizeof(BowWaveProducer));
    auto& p = guest::at<BowWaveProducer>(base, producer);
    p.sources = kBowSources;
    p.params = kBowParams;
    p.count = static_cast<int32_t>(kBowSlots);
    p.racer = static_cast<int32_t>(k);
  }
  for (uint32_t j = 0; j < kBowSlots; ++j)
    start_source(base, kBowSources + kSourceBytes * j, static_cast<int32_t>(j),
                 kBowParams + kParamsBytes * j);
}

// Point-list centroid: r3 = {+0 points (x, z pairs), +4 count, +8 x, +12 z};
// the mean of the points into +8 and +12, zero for an empty list.
PPC_FUNC_IMPL(__imp__sub_826550D8) {
  auto& list = guest::at<CourseLine>(base, guest::r32(ctx.r3));
  const uint32_t points = list.points;
  const int32_t n = list.count;
  const float zero = guest::load_f32(base, kImageZero);
  float sx = zero, sz = zero;
  for (int32_t i = 0; i < n; ++i) {
    sx += guest::load_f32(base, points + 8 * static_cast<uint32_t>(i));
    sz += guest::load_f32(base, points + 8 * static_cast<uint32_t>(i) + 4);
  }
  if (n >= 1) {
    const float q = guest::load_f32(base, kImageOne) / static_cast<float>(n);
    list.point[0] = sx * q;
    list.point[1] = sz * q;
  } else {
    list.point[0] = zero;
    list.point[1] = zero;
  }
}

// Wake side set-up: each racer's producer with its own group of list C and its
// single parameter record, which all 20 sources of the group share.
PPC_FUNC_IMPL(__imp__sub_82656B38) {
  for (uint32_t k = 0; k < kWaterRacers; ++k) {
    const uint32_t producer = kWakeProducers + sizeof(WakeProducer) * k;
    guest::fill_guest(base, producer, 0, sizeof(WakeProducer));
    auto& p = guest::at<WakeProducer>(base, producer);
    p.sources = kWakeSources + kWakeGroupBytes * k;
    p.params = kWakeParams + kParamsBytes * k;
    p.count = static_cast<int32_t>(kWakeSlotsPerRacer);
    p.racer = static_cast<int32_t>(k);
    p.racer_word = guest::load_u32(base, kRacerStates + kRacerStateBytes * k + 8);
  }
  for (uint32_t k = 0; k < kWaterRacers; ++k) {
    for (uint32_t j = 0; j < kWakeSlotsPerRacer; ++j)
      start_source(base, kWakeSources + kWakeGroupBytes * k + kSourceBytes * j,
                   static_cast<int32_t>(j), kWakeParams + kParamsBytes * k);
  }
}
